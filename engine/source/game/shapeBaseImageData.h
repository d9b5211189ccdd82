#pragma once
// The datablock of a shape image: a weapon, tool or other attachment that a shape carries in one of
// its image slots, with its placement, light, shell casing and a table of up to 31 named states.

#include "core/resManager.h"
#include "game/gameBase.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mColor.h"

class TSShape;
class ProjectileData;
class DebrisData;
class ParticleEmitterData;
class SFXProfile;

class ShapeBaseImageData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  enum Constants : S32 {
    MaxStates = 31,
    // A transition travels as index + 1, so 31 states and "none" fit in 5 bits.
    NumStateBits = 5,
    MaxMountPoints = 32,
  };
  enum LightType : S32 { NoLight = 0, ConstantLight, PulsingLight, WeaponFireLight, NumLightTypes };

  struct StateData {
    StateData();
    const char* name;
    S32 transitionOnLoaded, transitionOnNotLoaded;
    S32 transitionOnAmmo, transitionOnNoAmmo;
    S32 transitionOnTarget, transitionOnNoTarget;
    S32 transitionOnWet, transitionOnNotWet;
    S32 transitionOnTriggerUp, transitionOnTriggerDown;
    S32 transitionOnTimeout;
    F32 timeoutValue;
    bool waitForTimeout;
    bool fire;
    bool ejectShell;
    bool allowImageChange;
    bool scaleAnimation;
    bool direction;
    F32 energyDrain;
    enum LoadedState : S32 { IgnoreLoaded = 0, Loaded, NotLoaded, NumLoadedBits = 3 } loaded;
    enum SpinState : S32 { IgnoreSpin = 0, NoSpin, SpinUp, SpinDown, FullSpin, NumSpinBits = 3 } spin;
    enum RecoilState : S32 { NoRecoil = 0, LightRecoil, MediumRecoil, HeavyRecoil, NumRecoilBits = 3 } recoil;
    S32 sequence;
    S32 sequenceVis;
    bool flashSequence;
    bool ignoreLoadedForReady;
    const char* script;
    ParticleEmitterData* emitter;
    F32 emitterTime;
    S32 emitterNode;
    SFXProfile* sound;
    // Ids as received, until preload resolves them (0: none).
    S32 emitterId;
    S32 soundId;
  };

  ShapeBaseImageData();
  ~ShapeBaseImageData() override;
  DECLARE_CONOBJECT(ShapeBaseImageData);
  static void initPersistFields();

  bool onAdd() override;
  bool preload(bool server, char errorBuffer[256]) override;
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  // -1 for a missing or empty name; the first state of that name, ignoring case; else 0 with an
  // error line.
  S32 lookupState(const char* name);

  // ---- console fields ----------------------------------------------------------------------------
  bool emap = false;
  StringTableEntry shapeName;
  SimObjectPtr<ProjectileData> projectile;
  bool cloakable = true;
  S32 mountPoint = 0;
  MatrixF mountOffset;
  MatrixF eyeOffset;
  bool correctMuzzleVector = true;
  bool firstPerson = true;
  F32 mass = 0.0f;
  bool usesEnergy = false;
  F32 minEnergy = 2.0f;
  bool accuFire = false;
  S32 lightType = NoLight;
  ColorF lightColor;
  S32 lightTime = 1000;
  F32 lightRadius = 10.0f;
  SimObjectPtr<DebrisData> casing;
  Point3F shellExitDir;
  F32 shellExitVariance = 20.0f;
  F32 shellVelocity = 1.0f;
  bool computeCRC = false;
  StringTableEntry objectType;

  // The state arrays as script sets them; onAdd builds `state` from them on the server.
  StringTableEntry stateName[MaxStates];
  StringTableEntry stateTransitionLoaded[MaxStates];
  StringTableEntry stateTransitionNotLoaded[MaxStates];
  StringTableEntry stateTransitionAmmo[MaxStates];
  StringTableEntry stateTransitionNoAmmo[MaxStates];
  StringTableEntry stateTransitionTarget[MaxStates];
  StringTableEntry stateTransitionNoTarget[MaxStates];
  StringTableEntry stateTransitionWet[MaxStates];
  StringTableEntry stateTransitionNotWet[MaxStates];
  StringTableEntry stateTransitionTriggerUp[MaxStates];
  StringTableEntry stateTransitionTriggerDown[MaxStates];
  StringTableEntry stateTransitionTimeout[MaxStates];
  F32 stateTimeoutValue[MaxStates];
  bool stateWaitForTimeout[MaxStates];
  bool stateFire[MaxStates];
  bool stateEjectShell[MaxStates];
  F32 stateEnergyDrain[MaxStates];
  bool stateAllowImageChange[MaxStates];
  bool stateScaleAnimation[MaxStates];  // no console field: always true
  bool stateDirection[MaxStates];
  S32 stateLoaded[MaxStates];
  S32 stateSpin[MaxStates];
  S32 stateRecoil[MaxStates];
  StringTableEntry stateSequence[MaxStates];
  bool stateSequenceRandomFlash[MaxStates];
  SimObjectPtr<SFXProfile> stateSound[MaxStates];
  StringTableEntry stateScript[MaxStates];
  SimObjectPtr<ParticleEmitterData> stateEmitter[MaxStates];
  F32 stateEmitterTime[MaxStates];
  StringTableEntry stateEmitterNode[MaxStates];
  bool stateIgnoreLoadedForReady[MaxStates];

  // ---- derived ---------------------------------------------------------------------------------
  StateData state[MaxStates];
  Resource<TSShape> shape;
  U32 mCRC = 0;
  bool useEyeTransform = false;
  MatrixF mountTransform;
  S32 ejectNode = -1;
  S32 muzzleNode = -1;
  S32 retractNode = -1;
  S32 ambientSequence = -1;
  S32 spinSequence = -1;
  bool hasAnimatedState = false;
  bool hasFlashState = false;
  S32 firstFireState = -1;
  bool statesFromNetwork = false;
  // Ids as received, until preload resolves them (0: none).
  S32 projectileId = 0;
  S32 casingId = 0;
};
DECLARE_CONSOLETYPE(ShapeBaseImageData);
