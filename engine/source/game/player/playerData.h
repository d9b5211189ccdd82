#pragma once
// The datablock of every character: movement, jump, box, sound, splash and impact settings, and
// the action list that maps the game's 68 fixed actions (and every further sequence of the shape)
// to the shape's animation sequences.

#include "game/shapeBase.h"
#include "math/mPoint3.h"

class ParticleEmitterData;
class SFXProfile;
class SplashData;
class TSShapeInstance;
class TSThread;

class PlayerData : public ShapeBaseData {
  typedef ShapeBaseData Parent;

 public:
  enum Constants : S32 {
    // Action numbers are indices into the action list; 511 also means "no action" in a player.
    NumTableActionAnims = 68,
    NumActionAnims = 512,
    ActionAnimBits = 9,
    NullAction = NumActionAnims - 1,
    // Delays travel in 7 bits.
    MaxRecoverDelay = 127,
    MaxJumpDelay = 127,
    NumSpineNodes = 6,
    NumRecoilSequences = 3,
    NumSplashEmitters = 3,
  };

  // The sound array, in the order the stream and the water code index it.
  enum Sounds : S32 {
    FootSoft,
    FootHard,
    FootMetal,
    FootSnow,
    FootShallowSplash,
    FootWading,
    FootUnderWater,
    FootBubbles,
    MoveBubbles,
    WaterBreath,
    ImpactSoft,
    ImpactHard,
    ImpactMetal,
    ImpactSnow,
    ImpactWaterEasy,
    ImpactWaterMedium,
    ImpactWaterHard,
    ExitWater,
    MaxSounds
  };

  struct ActionAnimationDef {
    const char* name;
    Point3F dir;
  };
  // The 68 fixed actions; entry i is action number i everywhere in the game.
  static const ActionAnimationDef ActionAnimationList[NumTableActionAnims];

  struct ActionAnimation {
    StringTableEntry name = nullptr;
    S32 sequence = -1;
    Point3F dir{0.0f, 0.0f, 0.0f};
    F32 speed = 0.0f;
    bool velocityScale = true;
    bool death = false;
  };

  PlayerData();
  DECLARE_CONOBJECT(PlayerData);
  static void initPersistFields();

  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;
  bool preload(bool server, char errorBuffer[256]) override;

  // The ground motion of one action's sequence, played for one second on the scratch thread.
  void extractActionGroundVelocity(TSShapeInstance* si, TSThread* thread, ActionAnimation* anim);
  // Whether an action number names a playable entry of this datablock.
  bool isPlayableAction(U32 action) const {
    return action < U32(actionCount) && actionList[action].sequence != -1;
  }

  bool renderFirstPerson = true;
  F32 pickupRadius = 0.0f;
  F32 minLookAngle = -1.4f;
  F32 maxLookAngle = 1.4f;
  F32 maxFreelookAngle = 3.0f;
  F32 maxTimeScale = 5.0f;
  F32 maxStepHeight = 1.0f;
  F32 runForce = 360.0f;
  F32 runEnergyDrain = 0.0f;
  F32 minRunEnergy = 0.0f;
  F32 maxForwardSpeed = 10.0f;
  F32 maxBackwardSpeed = 10.0f;
  F32 maxSideSpeed = 10.0f;
  F32 maxUnderwaterForwardSpeed = 10.0f;
  F32 maxUnderwaterBackwardSpeed = 10.0f;
  F32 maxUnderwaterSideSpeed = 10.0f;
  F32 runSurfaceAngle = 80.0f;
  F32 minImpactSpeed = 25.0f;
  S32 recoverDelay = 30;
  F32 recoverRunForceScale = 1.0f;
  F32 jumpForce = 75.0f;
  F32 jumpEnergyDrain = 0.0f;
  F32 minJumpEnergy = 0.0f;
  F32 minJumpSpeed = 500.0f;
  F32 maxJumpSpeed = 1000.0f;
  F32 jumpSurfaceAngle = 60.0f;
  S32 jumpDelay = 30;
  F32 jetJumpForce = 0.0f;
  F32 jetJumpEnergyDrain = 0.0f;
  F32 jetMinJumpEnergy = 0.0f;
  F32 jetMinJumpSpeed = 20.0f;
  F32 jetMaxJumpSpeed = 100.0f;
  F32 jetJumpSurfaceAngle = 60.0f;
  Point3F boxSize{1.0f, 1.0f, 2.3f};
  F32 boxHeadPercentage = 0.85f;
  F32 boxTorsoPercentage = 0.55f;
  S32 boxHeadLeftPercentage = 0;
  S32 boxHeadRightPercentage = 1;
  S32 boxHeadBackPercentage = 0;
  S32 boxHeadFrontPercentage = 1;
  F32 horizMaxSpeed = 80.0f;
  F32 horizResistSpeed = 38.0f;
  F32 horizResistFactor = 1.0f;
  F32 upMaxSpeed = 80.0f;
  F32 upResistSpeed = 38.0f;
  F32 upResistFactor = 1.0f;
  F32 decalOffset = 0.0f;
  SimObjectPtr<ParticleEmitterData> footPuffEmitter;
  S32 footPuffNumParts = 15;
  F32 footPuffRadius = 0.25f;
  SimObjectPtr<ParticleEmitterData> dustEmitter;
  SimObjectPtr<SFXProfile> sound[MaxSounds];
  F32 medSplashSoundVel = 2.0f;
  F32 hardSplashSoundVel = 3.0f;
  F32 exitSplashSoundVel = 2.0f;
  SimObjectPtr<SplashData> splash;
  F32 splashVelocity = 1.0f;
  F32 splashAngle = 45.0f;
  F32 splashFreqMod = 300.0f;
  F32 splashVelEpsilon = 0.25f;
  F32 bubbleEmitTime = 0.4f;
  SimObjectPtr<ParticleEmitterData> splashEmitterList[NumSplashEmitters];
  F32 footSplashHeight = 0.1f;
  F32 groundImpactMinSpeed = 10.0f;
  Point3F groundImpactShakeFreq{10.0f, 10.0f, 10.0f};
  Point3F groundImpactShakeAmp{20.0f, 20.0f, 20.0f};
  F32 groundImpactShakeDuration = 1.0f;
  F32 groundImpactShakeFalloff = 10.0f;
  F32 airControl = 0.0f;
  bool jumpTowardsNormal = true;

  // ---- found by preload -----------------------------------------------------------------------
  F32 runSurfaceCos = 0.0f;
  F32 jumpSurfaceCos = 0.0f;
  S32 pickupDelta = 0;
  ActionAnimation actionList[NumActionAnims];
  S32 actionCount = 0;
  S32 lookAction = 0;
  S32 spineNode[NumSpineNodes];
  S32 recoilSequence[NumRecoilSequences];

  // Ids as received, kept apart from the references until preload resolves them (0: none).
  SimObjectId soundId[MaxSounds] = {};
  SimObjectId footPuffId = 0;
  SimObjectId dustId = 0;
  SimObjectId splashId = 0;
  SimObjectId splashEmitterIds[NumSplashEmitters] = {};
};
DECLARE_CONSOLETYPE(PlayerData);
