#pragma once
// The game's character: the hero, every enemy and the cut-scene actor. A shape driven by moves
// (the client's or the AI's on the server, the last one received on a client copy), with one
// whole-body action thread, an arm thread, head and recoil threads, five camera modes, six weapon
// slots and the network state that lets a client predict it.

#include "collision/boxConvex.h"
#include "game/move.h"
#include "game/player/playerData.h"
#include "game/shapeBase.h"
#include "sceneGraph/objectTypes.h"

class AdvancedCamera;
class ParticleEmitter;
class SFXSource;

class Player : public ShapeBase {
  typedef ShapeBase Parent;

 public:
  enum PlayerMasks : U32 {
    ActionMask = Parent::NextFreeMask,
    MoveMask = Parent::NextFreeMask << 1,
    ImpactMask = Parent::NextFreeMask << 2,
    NextFreeMask = Parent::NextFreeMask << 3,
  };
  enum ActionState : S32 { NullState = 0, MoveState, RecoverState, NumStateBits = 3 };
  enum Constants : S32 {
    NullAction = PlayerData::NullAction,
    NumWeaponSlots = 6,
    WeaponsPerSlot = 3,
    // Ticks a sitting action keeps a client copy from ending it.
    SittingPendingTicks = 416,
    // "PLAYERCAM" to "SCRIPTEDPLAYERCAM".
    NumCameraModes = 5,
  };
  // Actions the player code names by number.
  enum Actions : U32 {
    RootAnim = 0,
    Idle2Anim = 1,
    Idle3Anim = 2,
    GunIdleAnim = 3,
    WalkFwdAnim = 4,
    WalkBackAnim = 5,
    RunFwdAnim = 6,
    RunBackAnim = 7,
    SideLeftAnim = 8,
    SideRightAnim = 9,
    ClimbAnim = 10,
    ClimbIdleAnim = 11,
    OnEndOfClimbAnim = 12,
    ClimbStraightAnim = 13,
    IdleClimbStraightAnim = 14,
    FallAnim = 15,
    JumpInPlaceAnim = 17,
    JumpBackAnim = 18,
    JumpRightAnim = 20,
    LandAnim = 21,
    CrouchIdleAnim = 22,
    CrouchFwdAnim = 23,
    CrouchBackAnim = 24,
    PlankIdleAnim = 25,
    PlankWalkAnim = 26,
    LedgeWalkAnim = 28,
    IdleLedgeWalkAnim = 29,
    WalkBackLedgeAnim = 30,
    WalkForwardLedgeAnim = 31,
    RopeWalkAnim = 32,
    PipeClimbAnim = 33,
    PipeIdleClimbAnim = 34,
    AttackAnim = 41,
    FirstMeleeAttackAnim = 43,
    LastMeleeAttackAnim = 51,
    BlockAnim = 53,
    PistolAttackAnim = 55,
    PickupAnim = 57,
    FirstExtraAttackAnim = 59,
    LastExtraAttackAnim = 66,
    JetAnim = 67,
  };

  struct ActionAnimationState {
    U32 action = NullAction;
    TSThread* thread = nullptr;
    S32 delayTicks = 0;
    bool forward = true;
    bool firstPerson = false;
    bool waitForEnd = false;
    bool holdAtEnd = false;
    bool animateOnServer = false;
    bool atEnd = false;
  };
  struct ArmAnimation {
    U32 action = NullAction;
    TSThread* thread = nullptr;
  };
  struct PlayerMovementFlags {
    bool falling = false;
    bool onLadder = false;
    bool onPipe = false;
    bool onPlank = false;
    bool onLedge = false;
    bool onRope = false;
    bool crouching = false;
    bool walking = false;
    bool jetting = false;
  };
  struct WeaponSlot {
    StringTableEntry type = nullptr;
    StringTableEntry weapon[WeaponsPerSlot] = {};
  };
  // The client's interpolation between ticks and its warp toward a corrected position.
  struct Delta {
    Move move;
    F32 dt = 1.0f;
    Point3F pos{0.0f, 0.0f, 0.0f};
    Point3F rot{0.0f, 0.0f, 0.0f};
    Point3F head{0.0f, 0.0f, 0.0f};
    Point3F posVec{0.0f, 0.0f, 0.0f};
    Point3F rotVec{0.0f, 0.0f, 0.0f};
    Point3F headVec{0.0f, 0.0f, 0.0f};
    S32 warpTicks = 0;
    Point3F warpOffset{0.0f, 0.0f, 0.0f};
    Point3F rotOffset{0.0f, 0.0f, 0.0f};
  };

  // ---- process-wide state, shared by every player, server and client copies alike -----------
  // The console variables bound with the class.
  struct Variables {
    bool renderMyPlayer = true;
    bool renderMyItems = true;
    F32 minWarpTicks = 0.5f;
    S32 maxWarpTicks = 3;
    S32 maxPredictionTicks = 30;
    S32 rotate = 8;
    bool flipCamRot = false;
    bool addJerk = false;
    bool flipLR = false;
    bool specialMoves = false;
    bool ledgeMoves = false;
    bool specialRopeWalk = false;
    S32 playerMove = 0;
    bool specialCamOn = false;
    bool interact = false;
    bool platformObj = false;
    F32 forwardSpeed = 0.0f;
    F32 backwardSpeed = 0.0f;
  };
  // The hero controller's clocks and flags.
  struct SharedState {
    bool aiAttackEventFlag = false;
    SimTime idleStartTime = 0;
    bool playerIdle = false;
    bool blockJumpPending = false;
    bool blockAnimActive = false;
    bool onAngledLadder = false;
    StringTableEntry comboKeyString = nullptr;
    SimTime comboKeyStamp = 0;
  };
  // The third-person camera's eased values; they ease from call to call, never per second.
  struct CameraEasing {
    F32 easedCamDistance = 0.0f;
    F32 easedCamPitchFactor = 0.0f;
    F32 easedCamMaxDist = 0.0f;
    Point3F easedCamOffset{0.0f, 0.0f, 0.0f};
    Point3F camOffsetTarget{0.0f, 0.0f, 0.0f};
    bool idleCamActive = false;
  };
  static Variables& variables();
  static SharedState& shared();
  static CameraEasing& cameraEasing();
  // Every process-wide value back to its start-up default.
  static void resetGlobals();

  Player();
  ~Player() override;
  DECLARE_CONOBJECT(Player);
  static void consoleInit();

  // ---- life cycle -----------------------------------------------------------------------------
  bool onAdd() override;
  void onRemove() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  PlayerData* getPlayerData() const { return mDataBlock; }
  // The hero's datablock is named exactly "DorunData".
  bool isHero() const;

  // ---- ticks ----------------------------------------------------------------------------------
  void processTick(const Move* move) override;
  void interpolateTick(F32 dt) override;
  void advanceTime(F32 dt) override;
  // An AI player builds its own move on the server; a plain player has none.
  virtual bool getAIMove(Move* /*move*/) { return false; }

  // ---- states ---------------------------------------------------------------------------------
  void setState(ActionState state, S32 recoverTicks = 0);
  void updateState();
  ActionState getState() const { return mState; }
  const char* getStateName() const;
  S32 getRecoverTicks() const { return mRecoverTicks; }
  S32 getReversePending() const { return mReversePending; }

  // ---- control --------------------------------------------------------------------------------
  // Refuses (false, nothing changes) an object whose chain of control objects leads back here.
  bool setControlObject(ShapeBase* obj) override;
  GameBase* getControlObject() override;
  void setControllingClient(GameConnection* client) override;
  bool isLocalControlObject() const;
  void onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) override;
  void onUnmount(ShapeBase* obj, S32 node) override;

  // ---- motion ---------------------------------------------------------------------------------
  F32 getMass() const override;
  Point3F getVelocity() const override { return mVelocity; }
  void setVelocity(const VectorF& vel) override;
  Point3F getMomentum() const;
  void setMomentum(const Point3F& momentum);
  void applyImpulse(const Point3F& pos, const VectorF& vec) override;
  void setTransform(const MatrixF& mat) override;
  // The body's place from a position and a heading (rot.z); mounted, the mount node places it.
  void setPosition(const Point3F& pos, const Point3F& rot);
  void setRenderPosition(const Point3F& pos, const Point3F& rot, F32 dt = -1.0f);
  void setScale(const Point3F& scale) override;
  void onScaleChanged();
  const Point3F& getRotation() const { return mRot; }
  const Point3F& getHead() const { return mHead; }
  // Sets the head, and the interpolation's head with it.
  void setHead(const Point3F& head);
  const Box3F& getScaledBox() const { return mScaledBox; }

  // ---- moving, jumping and turning (playerMove.cpp, playerJump.cpp, playerMoveMode.cpp) --------
  // The tick's move turned into rotation, velocity, actions and script calls.
  void updateMove(const Move* move);
  bool canJump() const;
  bool canJetJump() const;
  // The hero's ballistic jump off a ladder, pipe, ledge or plank.
  void jumpOffClimbable();
  void applyPlayerMoveMode();
  void easePlayerMoveRotation();
  bool getJumpTriggerHeld() const { return mJumpTriggerHeld; }
  const VectorF& getJumpSurfaceNormal() const { return mJumpSurfaceNormal; }
  bool isInLiquid() const { return mInLiquid; }
  // A jump needs a jump surface touched within this many ticks.
  static constexpr S32 JumpSurfaceContactTicks = 8;
  void jumpTowardPoint(F32 angleDeg, const Point3F& target, F32 strength, F32 speed);
  void setVelocityFromImpulse(const VectorF& dir, F32 strength);
  // Whether the box fits at the new place and nothing lies on the way there; the player's (and
  // its mount's) collision is off while it looks.
  bool checkDismountPosition(const MatrixF& oldMat, const MatrixF& newMat);
  // The same from two "x y z" texts (missing numbers are 0), as scripts ask it.
  bool checkDismountPoint(const char* oldPosText, const char* posText);
  S32 getPlayerMoveMode() const { return mPlayerMoveMode; }
  // Like the coverage, the liquid kind stays 0 in play; tests set it beside the coverage.
  void setLiquidType(S32 type) { mLiquidType = type; }
  // The look clocks of the hero's idle camera and the rope slide's speed, one for the whole
  // program (the interaction says when the slide stops).
  struct MoveGlobals {
    SimTime lastLookTime = 0;
    bool idlePitchDescending = false;
    bool headEasePending = true;
    F32 ropeSlideSpeed = 0.001f;
  };
  // The scripted rotation modes' pairs and the head ease's (only x is used), one set for all.
  struct RotationEasing {
    Point3F modeBody{0.0f, 0.0f, 0.0f};
    Point3F modeBodyTarget{0.0f, 0.0f, 0.0f};
    Point3F modeHead{0.0f, 0.0f, 0.0f};
    Point3F modeHeadTarget{0.0f, 0.0f, 0.0f};
    bool modeStarted[4] = {};
    Point3F easeHead{0.0f, 0.0f, 0.0f};
    Point3F easeHeadTarget{0.0f, 0.0f, 0.0f};
    Point3F easeBody{0.0f, 0.0f, 0.0f};
    Point3F easeBodyTarget{0.0f, 0.0f, 0.0f};
  };
  static MoveGlobals& moveGlobals();
  static RotationEasing& rotationEasing();

  // ---- integration and contact (playerCollision.cpp, playerInteraction.cpp) -------------------
  // Moves the box through the world for `time` seconds; true when it got (nearly) where it went.
  bool updatePos(F32 time);
  void updateWorkingCollisionSet();
  // The contact search of every move: whether the player may run and jump, and the ground normal
  // (written only when a polygon was picked).
  void findInteraction(bool* run, bool* jump, Point3F* contactNormal);
  // What the integration collides with, and what the working list also holds for the contact
  // search: triggers, items and corpses on the server, nothing more on the client.
  static constexpr U32 CollisionMoveMask = TerrainObjectType | InteriorObjectType | WaterObjectType |
                                           AtlasObjectType | StaticShapeObjectType | PlayerObjectType |
                                           VehicleObjectType | PhysicalZoneObjectType | StaticTSObjectType;
  static constexpr U32 ServerContactMask = CollisionMoveMask | TriggerObjectType | ItemObjectType | CorpseObjectType;
  static constexpr U32 ClientContactMask = CollisionMoveMask | PhysicalZoneObjectType;
  // Pushes refused while more than this many are in progress.
  static constexpr S32 MaxDisplaceDepth = 16;
  // Displacements in progress, shared by every player (tests set it).
  static S32& displaceDepth();
  // The step-up test: raises pos->z onto a ledge within *maxStep, which it reduces.
  bool step(Point3F* pos, F32* maxStep, F32 time);
  bool displaceObject(const Point3F& displaceVector) override;
  void buildConvex(const Box3F& box, Convex* convex) override;
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
  bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
  void checkMissionArea();
  bool isInMissionArea() const { return mInMissionArea; }
  BoxConvex& getConvex() { return mConvex; }
  const Box3F& getWorkingQueryBox() const { return mWorkingQueryBox; }
  // The hero's object probes and climbing sections for one contact of the search; false ends the
  // whole search at once.
  bool findHeroInteractions(SceneObject* contact, U32 typeMask);
  // The last search's result, which a client copy of an AI player takes from its server object.
  bool getContacted() const { return mContacted; }
  bool getContactRun() const { return mContactRun; }
  bool getContactJump() const { return mContactJump; }
  const Point3F& getContactNormal() const { return mContactNormal; }

  // ---- the hero and the scenery (playerObjectProbes.cpp, playerLadder.cpp, playerPlank.cpp,
  // playerRope.cpp) -------------------------------------------------------------------------------
  // Ladders, pipes, planks, ledges and ropes are static shapes told apart by their datablocks.
  static constexpr U32 LadderSceneryMask = ClimableItemObjectType | StaticShapeObjectType;
  static constexpr U32 PlankSceneryMask = PlankObjectType | StaticShapeObjectType;
  static constexpr U32 RopeSceneryMask = RopeObjectType | StaticShapeObjectType;
  static constexpr U32 AnySceneryMask = LadderSceneryMask | PlankSceneryMask | RopeSceneryMask;
  struct InteractionState {
    // When a probe last saw a climbable, a plank, a ledge or a rope.
    SimTime lastClimbableContactTime = 0;
    // The rope slide runs only while this is clear.
    bool ropeSlideStopped = true;
  };
  static InteractionState& interaction();
  // The first object one unit ahead (never the player itself), 0 when none.
  S32 getFrontObject();
  // Drops every interaction and lets the hero fall.
  void resetPlatforms();
  // A scenery object's datablock texts ("" for none) and the world position of its node (the
  // origin when it has no such node).
  static const char* sceneryType(SceneObject* obj);
  static const char* dataBlockName(SceneObject* obj);
  static Point3F nodePosition(SceneObject* obj, const char* node);

  // ---- water, damage, death and combat (playerWater.cpp, playerDamage.cpp, playerCombat.cpp) --
  // The move's attack, block, push and pick-up triggers and the enemy's attack requests.
  void updateActionTriggers(const Move* move);
  // No action waits for its end, or the one that does has reached it.
  bool isActionOpen() const { return !mActionAnimation.waitForEnd || mActionAnimation.atEnd; }
  bool getAttackReleased() const { return mAttackReleased; }
  bool getMovingAttack() const { return mMovingAttack; }
  // "legs", "torso" or "head", and the part of it, for a world point.
  void classifyHitLocation(const Point3F& point, const char** area, const char** subArea) const;
  // "area subArea" for a point given as "x y z" (missing numbers 0), in a return buffer.
  const char* getDamageLocationText(const char* pointText) const;
  void updateDamageLevel() override;
  void updateDamageState() override;
  void updateDeathOffsets();
  // The thread's position now; offset gets the death animation's ground motion since the last tick.
  F32 computeDeathGroundTransform(Point3F* offset);
  // The body tilted onto the ground below `pos` and sunk into it, or null when there is no ground
  // close enough. time < 0 is a tick, which keeps the eased normal and sink; a frame does not.
  const MatrixF* conformToGround(F32 time, const Point3F& pos, F32 yaw, F32 boxRadius);
  const Point3F& getDeathOffset() const { return mDeathOffset; }
  void clearDeathOffset() { mDeathOffset.set(0.0f, 0.0f, 0.0f); }
  const VectorF& getDeathNormal() const { return mDeathNormal; }
  F32 getDeathSink() const { return mDeathSink; }
  // Client: the footstep of a foot trigger of the action, on the ground under that foot.
  void updateFootsteps();
  void playFootstepSound(bool leftFoot, S32 surface);
  void updateWaterSounds(F32 dt);
  void updateSplash(F32 dt);
  void checkWaterEntrySplash();
  void createSplash(const Point3F& point, F32 speed);
  bool findWaterSurface(Point3F* surface);
  ParticleEmitter* getSplashEmitter(S32 index) const;
  F32 getBubbleTimer() const { return mBubbleTimer; }
  const Point3F& getLastWaterPos() const { return mLastWaterPos; }
  // Play keeps the coverage at 0 and every tick resets it: tests set it just before a step.
  void setWaterCoverage(F32 coverage) { mWaterCoverage = coverage; }

  // ---- action animation -----------------------------------------------------------------------
  virtual void setActionThread(U32 action, bool forward, bool hold = false, bool wait = false, bool fsp = false,
                               bool forceSet = false);
  bool setActionThread(const char* sequence, bool hold, bool wait, bool fsp);
  virtual bool setArmThread(U32 action);
  bool setArmThread(const char* sequence);
  virtual void updateActionThread();
  virtual void pickActionAnimation();
  void updateAnimation(F32 dt);
  void updateSpineNodeState(bool firstPerson);
  void updateLookAnimation(F32 dt = 0.0f);
  void onImageRecoil(U32 slot, ShapeBaseImageData::StateData::RecoilState kind) override;
  bool isInDeathAnimation() const;
  bool isSitting() const;
  static bool isAIHitAction(U32 action);
  const ActionAnimationState& getActionAnimation() const { return mActionAnimation; }
  const ArmAnimation& getArmAnimation() const { return mArmAnimation; }
  TSThread* getHeadVThread() const { return mHeadVThread; }
  TSThread* getHeadHThread() const { return mHeadHThread; }
  TSThread* getRecoilThread() const { return mRecoilThread; }
  S32 getMountPendingTicks() const { return mMountPendingTicks; }
  void setMountPendingTicks(S32 ticks) { mMountPendingTicks = ticks; }
  PlayerMovementFlags& movementFlags() { return mFlags; }
  void setContactTimer(S32 ticks) { mContactTimer = ticks; }

  // ---- camera ---------------------------------------------------------------------------------
  void setCameraMode(S32 mode);
  S32 getCameraMode() const { return mCameraMode; }
  S32 getPreviousCameraMode() const { return mPreviousCameraMode; }
  void changeCamera(S32 argc, const char** argv);
  // The advanced camera the player's scripted moves go to: the object named, when it is an
  // AdvancedCamera; otherwise a lookup line and none.
  void setCameraObject(const char* nameOrId);
  AdvancedCamera* getAdvancedCamera() const;
  // Texts "x y z pitch yaw roll speed [fov]" (degrees) as that camera's move; none, no move.
  void camUpdate(S32 argc, const char** argv);
  void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) override;
  void getEyeTransform(MatrixF* mat) override;
  void getRenderEyeTransform(MatrixF* mat) override;
  void getMuzzleTransform(U32 slot, MatrixF* mat) override;
  void getRenderMuzzleTransform(U32 slot, MatrixF* mat) override;
  void calcImageRetraction() override;
  F32 getWeaponBackFraction() const { return mWeaponBackFraction; }

  // ---- weapons, flags and combo keys ----------------------------------------------------------
  const WeaponSlot& getWeaponSlot(U32 slot) const { return mWeaponSlots[slot]; }
  WeaponSlot& weaponSlot(U32 slot) { return mWeaponSlots[slot]; }
  bool specialMove = false;
  bool pushing = false;
  bool aiAttackRequest = false;
  bool aiShootRequest = false;
  bool throwBrick = false;
  bool spareNetFlag = false;
  bool attackInProgress = false;
  bool timerActive = false;
  // Clears the combo string once it is older than 1.5 s of simulation time.
  static void expireComboKeys();

  // ---- network --------------------------------------------------------------------------------
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  void writePacketData(GameConnection* conn, BitStream* stream) override;
  void readPacketData(GameConnection* conn, BitStream* stream) override;
  const Delta& getDelta() const { return mDelta; }
  S32 getPredictionCount() const { return mPredictionCount; }
  S32 getImpactSound() const { return mImpactSound; }
  void setImpactSound(S32 sound) { mImpactSound = sound; }
  S32 getJumpDelay() const { return mJumpDelay; }
  void setJumpDelay(S32 ticks) { mJumpDelay = ticks; }
  S32 getJumpSurfaceLastContact() const { return mJumpSurfaceLastContact; }
  void setJumpSurfaceLastContact(S32 ticks) { mJumpSurfaceLastContact = ticks; }
  F32 getDeathLastPos() const { return mDeathLastPos; }

 protected:
  // A received action: played at once when added, remembered for onAdd before.
  void applyReceivedAction(U32 action, bool hold, bool atEnd, bool fsp, bool hasPos, F32 pos);
  // Puts the action thread at the end of its action, its transition ended.
  void holdActionAtEnd();
  bool isSittingAction(U32 action) const;
  // Puts the body where the server says, with no interpolation or warp left to run.
  void placeAtOnce(const Point3F& pos, const Point3F& rot);
  // The warp toward a received position and heading (client, added, warp allowed).
  void warpTo(const Point3F& pos, const Point3F& rot, F32 speed);
  // The movement-mode speed rows written into the shared datablock when an action is picked.
  void setModeSpeeds(F32 forward, F32 backward);
  // Whether the physics section runs on this copy this tick.
  bool wasRenderedLastFrame() const;
  // On a pipe, a ledge or a ladder: the camera's climbing distance and look limits.
  bool onClimbable() const;
  void placeMuzzle(U32 slot, bool render, MatrixF* mat);
  // The eye in object space, scaled: the eye node, or the box centre without one.
  Point3F eyeOffset() const;
  // The body's transform from a heading, at pos or on the mount node when mounted.
  void placeBody(const Point3F& pos, const Point3F& rot, bool render, MatrixF* mat) const;

  // The hero and the scenery.
  void probeScenery(SceneObject* contact, U32 mask);
  void applyClimbTimeOut();
  bool climbLadders(SceneObject* contact, U32 rayMask);
  bool mountLadder(SceneObject* ladder, const char* type);
  void mountPipe(SceneObject* pipe, const char* type);
  void checkLadderTop(U32 rayMask);
  void checkPipeTop(U32 rayMask);
  void walkPlanks(U32 rayMask);
  void climbRopes(SceneObject* contact, U32 rayMask);
  void grabRope(SceneObject* rope);
  void rideRope(U32 rayMask);
  // Sets one interaction flag and clears the other four.
  void holdOnly(bool PlayerMovementFlags::*flag);
  bool onAnyScenery() const;
  void restoreRunSpeeds();
  // The current transform moved to pos and turned to face along forward.
  void placeFacing(const Point3F& pos, const VectorF& forward);
  void startClimbScript(const char* type, const char* controls);
  void endClimbScript();
  // Interaction rays go to the client's world against object boxes, for either copy.
  static bool castSceneryRay(const Point3F& start, const Point3F& end, U32 mask, SceneObject** hit);

  PlayerData* mDataBlock = nullptr;

  ActionState mState = MoveState;
  S32 mRecoverTicks = 0;
  S32 mReversePending = 0;
  S32 mImpactSound = 0;
  S32 mMountPendingTicks = 0;

  Point3F mHead{0.0f, 0.0f, 0.0f};
  Point3F mRot{0.0f, 0.0f, 0.0f};
  VectorF mVelocity{0.0f, 0.0f, 0.0f};
  S32 mJumpDelay = 0;
  S32 mContactTimer = 0;
  S32 mJumpSurfaceLastContact = 0;
  Box3F mScaledBox;
  Point3F mLastPos{0.0f, 0.0f, 0.0f};

  Delta mDelta;
  S32 mPredictionCount = 0;
  PlayerMovementFlags mFlags;

  ActionAnimationState mActionAnimation;
  ArmAnimation mArmAnimation;
  TSThread* mHeadVThread = nullptr;
  TSThread* mHeadHThread = nullptr;
  TSThread* mRecoilThread = nullptr;
  F32 mDeathLastPos = 0.0f;

  // Moving and jumping.
  VectorF mJumpSurfaceNormal{0.0f, 0.0f, 1.0f};
  bool mInLiquid = false;
  bool mJumpTriggerHeld = false;
  S32 mPlayerMoveMode = 0;
  // The steps of updateMove that need more than a few lines.
  void updateLook(const Move* move);
  void updateIdleCamera(F32 pitch, F32 yaw);
  void requestMotion(const Move* move, VectorF* moveVec, F32* moveSpeed);
  void accelerateOnGround(const Point3F& normal, const VectorF& moveVec, F32 moveSpeed, VectorF* acc);
  void accelerateInAir(const VectorF& moveVec, F32 moveSpeed, VectorF* acc);
  void tryJump(const VectorF& moveVec, VectorF* acc);
  void updateJetJump(const Move* move, const VectorF& moveVec, VectorF* acc);
  void applyResistance(bool runSurface);
  void updateLiquidAndDismount(const Move* move);

  // Integration and contact.
  BoxConvex mConvex;
  Box3F mWorkingQueryBox{Point3F(-1.0e9f), Point3F(-1.0e9f)};
  bool mInMissionArea = true;
  bool mContacted = false;
  bool mContactRun = false;
  bool mContactJump = false;
  Point3F mContactNormal{1.0f, 1.0f, 1.0f};

  // Death.
  // The hero's attack once the trigger allows one: a recoil, a combo, melee or a shot.
  void attack();
  Point3F mDeathOffset{0.0f, 0.0f, 0.0f};
  VectorF mDeathNormal{0.0f, 0.0f, 1.0f};
  F32 mDeathSink = 0.0f;
  F32 mBubbleTimer = 10.0f;
  Point3F mLastWaterPos{0.0f, 0.0f, 0.0f};
  bool mAttackReleased = true;
  bool mMovingAttack = false;

  SimObjectPtr<ShapeBase> mControlObject;
  SimObjectPtr<AdvancedCamera> mAdvancedCamera;

  S32 mCameraMode = 0;
  S32 mPreviousCameraMode = 0;
  F32 mWeaponBackFraction = 0.0f;

  WeaponSlot mWeaponSlots[NumWeaponSlots];

  SimObjectPtr<ParticleEmitter> mSplashEmitter[PlayerData::NumSplashEmitters];
  SFXSource* mMoveBubbleSound = nullptr;
  SFXSource* mWaterBreathSound = nullptr;
};
