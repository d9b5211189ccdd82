#pragma once
// The base of every animated, damageable game object and its datablock: the shape and what is
// found in it, damage, energy and repair, script threads, sound slots, mounting, fading, cloaking
// and the network state that carries all of it to the ghosts.

#include <vector>

#include "core/resManager.h"
#include "game/fx/particleEmitter.h"
#include "game/gameBase.h"
#include "game/shapeBaseImageData.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "sim/netStringHandle.h"

class DebrisData;
class ExplosionData;
class SFXProfile;
class SFXSource;
class ShapeBase;
class TSShape;
class TSShapeInstance;
class TSThread;

class ShapeBaseData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  enum Constants : S32 {
    NumMountPoints = 32,
    AIRepairNode = 31,
    NumHudRenderImages = 8,
  };

  ShapeBaseData();
  ~ShapeBaseData() override;
  DECLARE_CONOBJECT(ShapeBaseData);
  static void initPersistFields();

  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;
  bool preload(bool server, char errorBuffer[256]) override;

  // The defaults every datablock starts with; packData sends only what differs from it.
  static const ShapeBaseData& prototype();

  // ---- shadows --------------------------------------------------------------------------------
  bool shadowEnable = false;
  bool shadowCanMove = false;
  bool shadowCanAnimate = false;
  bool shadowSelfShadow = false;
  S32 shadowSize = 128;
  S32 shadowAnimationFrameSkip = 5;
  F32 shadowMaxVisibleDistance = 80.0f;
  F32 shadowProjectionDistance = 10.0f;
  F32 shadowSphereAdjust = 1.0f;
  F32 shadowBias = 0.0005f;
  bool shadowDTSShadow = false;
  F32 shadowIntensity = 1.0f;

  // ---- render and destruction -----------------------------------------------------------------
  StringTableEntry shapeName;
  StringTableEntry cloakTexName;
  bool emap = false;
  SimObjectPtr<ExplosionData> explosion;
  SimObjectPtr<ExplosionData> underwaterExplosion;
  SimObjectPtr<DebrisData> debris;
  bool renderWhenDestroyed = true;
  StringTableEntry debrisShapeName = nullptr;
  // Ids as received, until preload resolves them (0: none).
  S32 explosionID = 0;
  S32 underwaterExplosionID = 0;
  S32 debrisID = 0;

  // ---- physics, damage, energy ----------------------------------------------------------------
  F32 mass = 1.0f;
  F32 drag = 0.0f;
  F32 density = 1.0f;
  F32 maxEnergy = 0.0f;
  F32 maxDamage = 1.0f;
  F32 disabledLevel = 1.0f;
  F32 destroyedLevel = 1.0f;
  F32 repairRate = 0.0033f;
  bool inheritEnergyFromMount = false;
  bool isInvincible = false;

  // ---- camera ---------------------------------------------------------------------------------
  F32 cameraMaxDist = 0.0f;
  F32 cameraMinDist = 0.2f;
  F32 cameraDefaultFov = 90.0f;
  F32 cameraMinFov = 5.0f;
  F32 cameraMaxFov = 120.0f;
  bool firstPersonOnly = false;
  bool useEyePoint = false;
  bool observeThroughObject = false;

  // ---- HUD (never sent) -----------------------------------------------------------------------
  StringTableEntry hudImageNameFriendly[NumHudRenderImages] = {};
  StringTableEntry hudImageNameEnemy[NumHudRenderImages] = {};
  bool hudRenderCenter[NumHudRenderImages] = {};
  bool hudRenderModulated[NumHudRenderImages] = {};
  bool hudRenderAlways[NumHudRenderImages] = {};
  bool hudRenderDistance[NumHudRenderImages] = {};
  bool hudRenderName[NumHudRenderImages] = {};

  // ---- misc -----------------------------------------------------------------------------------
  bool aiAvoidThis = false;
  bool computeCRC = false;
  bool dynamicReflection = false;
  // The game's category word ("Ladder", "Plank", ...), compared exactly.
  StringTableEntry objectType;

  // ---- found by preload -----------------------------------------------------------------------
  Resource<TSShape> shape;
  Resource<TSShape> debrisShape;
  U32 mCRC = 0;
  S32 eyeNode = -1;
  S32 cameraNode = -1;
  S32 mountPointNode[NumMountPoints];
  S32 debrisDetail = -1;
  S32 damageSequence = -1;
  S32 hulkSequence = -1;   // "Visibility"
  std::vector<S32> collisionDetails;
  std::vector<Box3F> collisionBounds;
  std::vector<S32> LOSDetails;

 private:
  void resetShapeTables();
};
DECLARE_CONSOLETYPE(ShapeBaseData);

class ShapeBase : public GameBase {
  typedef GameBase Parent;

 public:
  enum Constants : S32 {
    MaxSoundThreads = 4,
    MaxScriptThreads = 4,
    MaxMountedImages = 4,
    MaxTriggerKeys = 8,
    NumMountPoints = ShapeBaseData::NumMountPoints,
    MaxSequenceIndex = 62,
  };
  enum DamageState : S32 { Enabled = 0, Disabled, Destroyed, NumDamageStates };
  enum ShapeBaseMasks : U32 {
    NameMask = BIT(5),
    DamageMask = BIT(6),
    MountedMask = BIT(8),
    CloakMask = BIT(9),
    ShieldMask = BIT(10),
    InvincibleMask = BIT(11),
    SkinMask = BIT(12),
    SoundMaskN = BIT(13),          // four bits from here, one per sound slot
    DynamicSkinMask = BIT(14),     // shared with sound slot 1
    ThreadMaskN = BIT(18),         // four bits, one per script thread
    ImageMaskN = BIT(22),          // four bits, one per image slot
    SoundMask = (BIT(13) | BIT(14) | BIT(15) | BIT(16)),
    ThreadMask = (BIT(18) | BIT(19) | BIT(20) | BIT(21)),
    ImageMask = (BIT(22) | BIT(23) | BIT(24) | BIT(25)),
    // Every bit of this class except 0x80 and 0x20000.
    AllShapeBaseMask = 0x3fdff60,
    OtherMask = (NameMask | CloakMask | ShieldMask | InvincibleMask | SkinMask | DynamicSkinMask),
    NextFreeMask = BIT(26),
  };

  struct Thread {
    enum State : S32 { Play = 0, Stop, Pause };
    TSThread* thread = nullptr;
    S32 state = Stop;
    S32 sequence = -1;
    bool atEnd = false;
    bool forward = true;
  };
  struct Sound {
    bool play = false;
    SimTime timeout = 0;   // 0: none (looping, or not playing)
    SFXProfile* profile = nullptr;
    SFXSource* source = nullptr;   // client only
  };
  struct MountInfo {
    ShapeBase* list = nullptr;   // first object mounted on this one
    ShapeBase* object = nullptr; // the object this one is mounted on
    ShapeBase* link = nullptr;   // next object mounted on the same object
    S32 node = -1;
  };

  ShapeBase();
  ~ShapeBase() override;
  DECLARE_CONOBJECT(ShapeBase);
  // Binds SB::DFDec, SB::WODec and pref::environmentMaps.
  static void consoleInit();

  bool onAdd() override;
  void onRemove() override;
  // Its own datablock, and the images mounted or waiting to mount.
  bool usesDataBlock(const SimDataBlock* block) const override;
  void onDeleteNotify(SimObject* object) override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  void processTick(const Move* move) override;
  void advanceTime(F32 dt) override;

  ShapeBaseData* getShapeData() const { return mDataBlock; }
  TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
  GFXCubemap* getDynamicCubemap() const { return mDynamicCubemap.getPointer(); }

  // ---- damage ---------------------------------------------------------------------------------
  void setDamageLevel(F32 level);
  void applyDamage(F32 amount);
  void applyRepair(F32 amount);
  void setRepairRate(F32 rate) { mRepairRate = rate < 0.0f ? 0.0f : rate; }
  F32 getRepairRate() const { return mRepairRate; }
  F32 getRepairReserve() const { return mRepairReserve; }
  F32 getDamageLevel() const { return mDamage; }
  F32 getDamagePercent() const;
  void setDamageState(DamageState state);
  // "Enabled", "Disabled", "Destroyed" ignoring case; false for another name.
  bool setDamageState(const char* state);
  DamageState getDamageState() const { return mDamageState; }
  const char* getDamageStateName() const;
  static const char* getDamageStateName(S32 state);
  void setDamageDir(const Point3F& vec);
  const Point3F& getDamageDir() const { return mDamageDir; }
  void setReplenishMode(bool on) { mReplenish = on; }
  bool getReplenishMode() const { return mReplenish; }
  virtual void updateDamageLevel();
  virtual void updateDamageState();
  virtual void explode();

  // ---- energy ---------------------------------------------------------------------------------
  virtual void setEnergyLevel(F32 energy);
  F32 getEnergyLevel() const;
  F32 getEnergyPercent() const;
  void setRechargeRate(F32 rate) { mRechargeRate = rate; }
  F32 getRechargeRate() const { return mRechargeRate; }

  // ---- visual states --------------------------------------------------------------------------
  virtual F32 getDamageFlash() const { return mDamageFlash; }
  virtual void setDamageFlash(F32 amount);
  virtual F32 getWhiteOut() const { return mWhiteOut; }
  virtual void setWhiteOut(F32 amount);
  virtual void setInvincibleMode(F32 time, F32 speed);
  void updateInvincibleEffect(F32 dt);
  F32 getInvincibleEffect() const { return mInvincibleEffect; }
  bool isInvincibleOn() const { return mInvincibleOn; }
  void setCloakedState(bool cloaked);
  bool getCloakedState() const { return mCloaked; }
  F32 getCloakLevel() const { return mCloakLevel; }
  virtual void setHidden(bool hidden);
  bool isHidden() const { return mHidden; }
  void startFade(F32 fadeTime, F32 fadeDelay = 0.0f, bool fadeOut = true);
  F32 getFadeVal() const { return mFadeVal; }
  bool isFading() const { return mFading; }
  bool isFirstPerson();

  // ---- names ----------------------------------------------------------------------------------
  // Server only; each change marks its bit for the ghosts.
  void setShapeName(const char* name) { setShapeNameHandle(NetStringHandle(name)); }
  void setShapeNameHandle(const NetStringHandle& name);
  const char* getShapeName() const;
  void setSkinName(const char* name) { setSkinNameHandle(NetStringHandle(name)); }
  void setSkinNameHandle(const NetStringHandle& name);
  const char* getSkinName() const;

  // ---- threads (slots 0..3; sequences checked against the shape) ------------------------------
  bool setThreadSequence(U32 slot, S32 seq, bool reset = true);
  void updateThread(Thread& st);
  bool stopThread(U32 slot);
  bool pauseThread(U32 slot);
  bool playThread(U32 slot);
  bool setThreadDir(U32 slot, bool forward);
  void advanceThreads(F32 dt);
  const Thread* getThread(U32 slot) const { return slot < MaxScriptThreads ? &mScriptThread[slot] : nullptr; }

  // ---- sounds (slots 0..3) --------------------------------------------------------------------
  bool playAudio(U32 slot, SFXProfile* profile);
  bool stopAudio(U32 slot);
  const Sound* getSound(U32 slot) const { return slot < MaxSoundThreads ? &mSoundThread[slot] : nullptr; }
  // How long a one-shot sound keeps its slot on the server.
  static constexpr SimTime SoundTimeout = 500;

  // ---- mounting -------------------------------------------------------------------------------
  // Mounts obj on this object at node (0..31). Refuses a mount that would make a cycle.
  virtual bool mountObject(ShapeBase* obj, U32 node);
  // False unless obj is mounted on this object.
  bool unmountObject(ShapeBase* obj);
  // With an object, this one stops ticking on its own and ticks after it.
  void setControllingObject(ShapeBase* obj);
  void unmount();
  virtual void onMount(ShapeBase* obj, S32 node);
  virtual void onUnmount(ShapeBase* obj, S32 node);
  ShapeBase* getObjectMount() const { return mMount.object; }
  S32 getMountNode() const { return mMount.node; }
  ShapeBase* getMountList() const { return mMount.list; }
  ShapeBase* getMountLink() const { return mMount.link; }
  S32 getMountedObjectCount() const;
  ShapeBase* getMountedObject(S32 idx) const;

  // A node's current transform in world space (its translation scaled by the object's scale);
  // the identity when the shape lacks the node.
  void getNodeWorldTransform(const char* nodeName, MatrixF* mat) const;
  // The same by node index; false, and mat untouched, when the shape lacks the node.
  bool nodeWorldTransform(S32 node, MatrixF* mat) const;

  // A plain shape drives nothing; characters take a control object and refuse it with false.
  virtual bool setControlObject(ShapeBase* /*obj*/) { return false; }

  // ---- camera ---------------------------------------------------------------------------------
  // The object's transform, times the eye node's current transform when the shape has one.
  virtual void getEyeTransform(MatrixF* mat);
  // Nothing moves a plain shape; subclasses with a body take the push.
  virtual void applyImpulse(const Point3F& /*pos*/, const VectorF& /*vec*/) {}
  F32 getDefaultCameraFov() override;
  F32 getCameraFov() override { return mCameraFov; }
  void setCameraFov(F32 fov) override;
  bool isValidCameraFov(F32 fov) override;

  // ---- network --------------------------------------------------------------------------------
  F32 getUpdatePriority(CameraScopeQuery* focus, U32 updateMask, S32 updateSkips) override;
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  void writePacketData(GameConnection* conn, BitStream* stream) override;
  void readPacketData(GameConnection* conn, BitStream* stream) override;

  static constexpr F32 TickSec = 0.032f;

  // Process-wide tunables bound to console variables.
  struct Globals {
    F32 damageFlashDec = 0.007f;
    F32 whiteoutDec = 0.007f;
    bool useEnvironmentMaps = true;
  };
  static Globals& globals();
  static void resetGlobals();

 protected:
  void scriptDamage(F32 delta);
  // Restarts a slot: on the server its time-out, on a client its source.
  void updateSoundSlot(U32 slot);
  // Server, every tick: a one-shot sound past its time-out stops being sent.
  void updateAudioState();
  void stopSoundSources();
  void updateSoundTransforms();

  ShapeBaseData* mDataBlock = nullptr;
  TSShapeInstance* mShapeInstance = nullptr;

  F32 mDamage = 0.0f;
  F32 mRepairRate = 0.0f;
  F32 mRepairReserve = 0.0f;
  DamageState mDamageState = Enabled;
  TSThread* mDamageThread = nullptr;
  TSThread* mHulkThread = nullptr;
  Point3F mDamageDir{0.0f, 0.0f, 1.0f};
  bool mReplenish = false;

  F32 mEnergy = 0.0f;
  F32 mRechargeRate = 0.0f;

  F32 mDrag = 0.0f;
  F32 mMass = 1.0f;
  F32 mWaterCoverage = 0.0f;

  F32 mDamageFlash = 0.0f;
  F32 mWhiteOut = 0.0f;
  bool mCloaked = false;
  F32 mCloakLevel = 0.0f;
  bool mHidden = false;
  bool mIsControlled = false;
  F32 mCameraFov = 90.0f;

  bool mFading = false;
  bool mFadeOut = true;
  F32 mFadeVal = 1.0f;
  F32 mFadeElapsedTime = 0.0f;
  F32 mFadeTime = 1.0f;
  F32 mFadeDelay = 0.0f;

  F32 mInvincibleCount = 0.0f;
  F32 mInvincibleTime = 0.0f;
  F32 mInvincibleSpeed = 0.0f;
  F32 mInvincibleDelta = 0.0f;
  F32 mInvincibleEffect = 0.0f;
  F32 mInvincibleFade = 0.1f;
  bool mInvincibleOn = false;

  Thread mScriptThread[MaxScriptThreads];
  Sound mSoundThread[MaxSoundThreads];
  MountInfo mMount;
  bool mTrigger[MaxTriggerKeys] = {};

  // Client only, with the datablock's dynamicReflection.
  GFXCubemapHandle mDynamicCubemap;

  NetStringHandle mShapeNameHandle;
  NetStringHandle mSkinNameHandle;
  U32 mSkinHash = 0;

  // ---- dynamic skin layers (bodies in shapeBaseSkins.cpp) -------------------------------------
 public:
  // A material slot named by its material name (the tag), the material to put there and the
  // textures for a blended clone, in the order added.
  struct DynamicSkinLayer {
    std::vector<StringTableEntry> textures;
    StringTableEntry materialName = nullptr;
    StringTableEntry skinTag = nullptr;
  };
  // Scripts may add at most this many layers; resets and the stream are not limited.
  static constexpr U32 MaxDynamicSkinLayers = 8;
  // Counts travel in 10 bits: neither end sends or takes more layers or textures than this.
  static constexpr U32 MaxDynamicSkinCount = 1023;

  bool addDynamicSkinLayerTexture(const char* skinTag, const char* texture, const char* materialName);
  bool resetDynamicSkin(const char* skinTag, const char* texture, const char* materialName);
  void clearDynamicSkinLayers();
  const std::vector<DynamicSkinLayer>& getDynamicSkinLayers() const { return mDynamicSkinLayers; }
  // Client: puts the layer's material, or a clone of the template for its texture count, into
  // the first slot of the instance's material list named like the layer's tag.
  void applyDynamicSkinLayer(TSShapeInstance* si, const DynamicSkinLayer& layer);
  // The material clones this object made and still owns (one per slot at most).
  U32 getDynamicSkinCloneCount() const;

 protected:
  void packDynamicSkins(BitStream* stream);
  void unpackDynamicSkins(BitStream* stream);
  // Every layer of the tag gets the material and the texture (added to its list, or as its only
  // one); a new tag gets a layer of its own.
  bool putDynamicSkinLayer(const char* skinTag, const char* texture, const char* materialName, bool addTexture);

  // Material clones made for slots: each frees the one it replaces, the rest go with the object.
  struct DynamicSkinClones {
    DynamicSkinClones() = default;
    DynamicSkinClones(const DynamicSkinClones&) = delete;
    DynamicSkinClones& operator=(const DynamicSkinClones&) = delete;
    ~DynamicSkinClones();
    void replace(U32 slot, SimObject* clone);
    std::vector<std::pair<U32, SimObjectPtr<SimObject>>> slots;
  };
  std::vector<DynamicSkinLayer> mDynamicSkinLayers;
  DynamicSkinClones mDynamicSkinClones;
  // ---- end of dynamic skin layers -------------------------------------------------------------

  // ---- camera, collision and rendering (shapeBaseRender.cpp, shapeBaseCollision.cpp) ----------
 public:
  // Closer than this to its start, the third-person camera hides the shape (fade value 0).
  static constexpr F32 CameraNearFadeDist = 0.3f;
  // How long one object's touches raise no second "onCollision", in ms.
  static constexpr SimTime CollisionTimeoutMs = 250;
  virtual void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot);
  virtual void getRenderEyeTransform(MatrixF* mat);
  void getCameraTransform(F32* pos, MatrixF* mat) override;

  void queueCollision(ShapeBase* obj, const VectorF& vec);
  void notifyCollisions();
  virtual void onCollision(ShapeBase* obj, const VectorF& vec);
  virtual void onImpact(const VectorF& vec);
  virtual void onImpactObject(SceneObject* obj, const VectorF& vec);
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
  bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
  void buildConvex(const Box3F& box, Convex* convex) override;
  // Inside a water block of the object's own half.
  bool pointInWater(const Point3F& point);
  // Per tick, for subclasses that move: drag, buoyancy and the physical zones around the object.
  void updateContainer();
  F32 getGravityMod() const { return mGravityMod; }
  const VectorF& getAppliedForce() const { return mAppliedForce; }

  bool prepRenderImage(SceneState* state, U32 stateKey) override;
  // After the shape was queued: characters pull their weapon back from what it would poke into.
  virtual void calcImageRetraction() {}
  // The client scene graph's frame when the shape was last prepared for drawing or updated.
  U32 getLastRenderFrame() const { return mLastRenderFrame; }
  void setLastRenderFrame(U32 frame) { mLastRenderFrame = frame; }
  // Queues the shape (slot -1) or the image of a slot for drawing.
  virtual void prepShapeRender(SceneState* state, S32 imageSlot);
  void renderObject(SceneState* state, RenderInst* ri) override;
  // The reflection cube map, when the object has one, is redrawn at the object's position.
  void updateReflection() override;
  // Handed on to the attached companion's renderObject, when one is attached.
  void renderCompanion(SceneState* state, RenderInst* ri) override;

  // One queued touch; records come from a process-wide pool and go back to its free list.
  struct CollisionTimeout {
    CollisionTimeout* next = nullptr;
    ShapeBase* object = nullptr;
    SimObjectId objectId = 0;
    SimTime expireTime = 0;
    VectorF vector;
  };
  struct CollisionTimeoutList {
    CollisionTimeout* head = nullptr;
    CollisionTimeoutList() = default;
    CollisionTimeoutList(const CollisionTimeoutList&) = delete;
    CollisionTimeoutList& operator=(const CollisionTimeoutList&) = delete;
    ~CollisionTimeoutList();   // returns the records to the free list
  };
  const CollisionTimeout* getCollisionTimeouts() const { return mTimeoutList.head; }

 protected:
  CollisionTimeoutList mTimeoutList;
  U32 mLastRenderFrame = 0;
  F32 mBuoyancy = 0.0f;
  F32 mGravityMod = 1.0f;
  VectorF mAppliedForce{0.0f, 0.0f, 0.0f};
  S32 mLiquidType = 0;
  F32 mLiquidHeight = 0.0f;
  // ---- end of camera, collision and rendering -------------------------------------------------

  // ---- repair point, velocity and camera scope (shapeBaseExtras.cpp) --------------------------
 public:
  // A plain shape keeps no velocity; moving subclasses store it.
  virtual void setVelocity(const VectorF& /*vel*/) {}
  // Where an AI stands to repair this shape: mount node 31 placed in the world, or the origin when
  // the datablock has no AI repair node.
  Point3F getAIRepairPoint() const;
  // Viewing through this shape: it and its mount, then what the scene around its eye holds.
  void onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) override;
  // ---- end of repair point, velocity and camera scope -------------------------------------------


  // ---- mounted images (shapeImage.cpp, shapeImageTransforms.cpp) -----------------------------
 public:
  static constexpr U32 MaxStateEmitters = 3;
  // More chained transitions than this in one entry means the table loops; the chain stops.
  static constexpr U32 MaxImageTransitionChain = 32;

  // One of the four image slots and the state machine running its image.
  struct ImageSlot {
    struct StateEmitter {
      S32 node = -1;
      F32 timeLeft = 0.0f;
      SimObjectPtr<ParticleEmitter> emitter;
    };
    ImageSlot() = default;
    ImageSlot(const ImageSlot&) = delete;
    ImageSlot& operator=(const ImageSlot&) = delete;
    ~ImageSlot();
    // Frees what the slot owns and empties it; target, wet and fireCount stay.
    void clear();

    ShapeBaseImageData* dataBlock = nullptr;
    ShapeBaseImageData::StateData* state = nullptr;
    ShapeBaseImageData* pendingImage = nullptr;
    NetStringHandle skinTag;
    NetStringHandle pendingSkinTag;
    bool loaded = false;
    bool pendingLoaded = false;
    F32 stateTimeLeft = 0.0f;
    U32 fireCount = 0;   // entries into the firing state, modulo 8
    bool triggerDown = false;
    bool ammo = false;
    bool target = false;
    bool wet = false;
    TSShapeInstance* shapeInstance = nullptr;
    TSThread* ambientThread = nullptr;
    TSThread* animThread = nullptr;
    TSThread* flashThread = nullptr;
    TSThread* spinThread = nullptr;
    SFXSource* stateSound = nullptr;   // client only
    StateEmitter emitters[MaxStateEmitters];   // client only
  };

  virtual void setImage(U32 slot, ShapeBaseImageData* imageData, const NetStringHandle& skinTag, bool loaded,
                        bool ammo, bool triggerDown, bool target);
  // Does nothing here; characters animate the kick.
  virtual void onImageRecoil(U32 /*slot*/, ShapeBaseImageData::StateData::RecoilState /*kind*/) {}
  virtual void ejectShellCasing(U32 slot);
  virtual bool mountImage(ShapeBaseImageData* imageData, U32 slot, bool loaded, const NetStringHandle& skinTag);
  virtual bool unmountImage(U32 slot);

  void setImageState(U32 slot, U32 newState, bool force = false);
  void updateImageState(U32 slot, F32 dt);
  void updateImageAnimation(U32 slot, F32 dt);
  void setImageTriggerState(U32 slot, bool down);
  bool getImageTriggerState(U32 slot) const;
  void setImageAmmoState(U32 slot, bool ammo);
  bool getImageAmmoState(U32 slot) const;
  void setImageLoadedState(U32 slot, bool loaded);
  bool getImageLoadedState(U32 slot) const;
  void setImageWetState(U32 slot, bool wet);
  bool getImageWetState(U32 slot) const;
  ShapeBaseImageData* getMountedImage(U32 slot) const;
  ShapeBaseImageData* getPendingImage(U32 slot) const;
  bool isImageFiring(U32 slot) const;
  bool isImageMounted(const ShapeBaseImageData* imageData) const;
  S32 getMountSlot(const ShapeBaseImageData* imageData) const;
  NetStringHandle getImageSkinTag(U32 slot) const;
  // Null for an empty slot (or an unnamed state).
  const char* getImageState(U32 slot) const;
  // The state the server's fire count forces on clients; 0 without one.
  U32 imageFireState(U32 slot) const;
  // The image datablock's script method with the holder's id and the slot.
  void scriptCallback(U32 slot, const char* method);
  void updateMass();
  // An image with a light puts its holder in "LightSet".
  bool holdsLightImage() const;
  // The shape and its images; characters weigh what their datablock says.
  virtual F32 getMass() const { return mMass; }
  F32 getOneOverMass() const { return mOneOverMass; }
  const ImageSlot* getImageSlot(U32 slot) const { return slot < MaxMountedImages ? &mMountedImageList[slot] : nullptr; }
  // Client: when a weapon-fire-light image last fired (simulation ms).
  SimTime getFireLightTime() const { return mFireLightTime; }

  // Image placement; each has a twin that uses the render transforms.
  virtual void getMountTransform(S32 mountPoint, MatrixF* mat);
  virtual void getImageTransform(U32 slot, MatrixF* mat);
  virtual void getImageTransform(U32 slot, S32 node, MatrixF* mat);
  virtual void getImageTransform(U32 slot, const char* nodeName, MatrixF* mat);
  virtual void getMuzzleTransform(U32 slot, MatrixF* mat);
  virtual void getRetractionTransform(U32 slot, MatrixF* mat);
  virtual void getRenderMountTransform(S32 mountPoint, MatrixF* mat);
  virtual void getRenderImageTransform(U32 slot, MatrixF* mat);
  virtual void getRenderImageTransform(U32 slot, S32 node, MatrixF* mat);
  virtual void getRenderImageTransform(U32 slot, const char* nodeName, MatrixF* mat);
  virtual void getRenderMuzzleTransform(U32 slot, MatrixF* mat);
  virtual void getRenderRetractionTransform(U32 slot, MatrixF* mat);
  virtual void getMuzzleVector(U32 slot, VectorF* vec);
  virtual void getRenderMuzzleVector(U32 slot, VectorF* vec);
  void getMuzzlePoint(U32 slot, Point3F* pos);
  virtual void getRenderMuzzlePoint(U32 slot, Point3F* pos);
  // Aim from the muzzle at what the eye looks at (no nearer than 6 units); false when the muzzle
  // sits on the aim point.
  bool getCorrectedAim(const MatrixF& muzzleMat, VectorF* vec);
  // What the corrected aim's ray stops at.
  static constexpr U32 AimRayMask = 0x0802808D;

 protected:
  // Empties a slot and lets go of what it held.
  void resetImageSlot(U32 slot);
  // A flag of an occupied slot; a change marks the slot for the ghosts.
  void setImageFlag(U32 slot, bool ImageSlot::*flag, bool value);
  bool getImageFlag(U32 slot, bool ImageSlot::*flag) const;
  // The placements behind the transform getters, from the current or the render transforms.
  void placeMountPoint(S32 mountPoint, bool render, MatrixF* mat);
  void placeImage(U32 slot, bool render, MatrixF* mat);
  void placeImageNode(U32 slot, S32 node, bool render, MatrixF* mat);
  void placeImageMuzzle(U32 slot, bool retraction, bool render, MatrixF* mat);
  // One entry into a state; the index of a chained transition to follow, or -1.
  S32 enterImageState(U32 slot, U32 newState, bool force);
  void startImageEmitter(ImageSlot& image, const ShapeBaseImageData::StateData& state);
  // The first condition transition of the state that the slot's flags select, or -1.
  static S32 conditionTransition(const ImageSlot& image, const ShapeBaseImageData::StateData& state);

  ImageSlot mMountedImageList[MaxMountedImages];
  F32 mOneOverMass = 1.0f;
  SimTime mFireLightTime = 0;
  // ---- end of mounted images --------------------------------------------------------------------

 private:
  // Writes and reads the mount block at the end of an update.
  U32 packMount(NetConnection* conn, U32 mask, BitStream* stream);
  void unpackMount(NetConnection* conn, BitStream* stream);
};
