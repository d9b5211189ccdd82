// The player's life cycle, its states, the order of work in every tick and frame, the control
// object link and the small physical accessors.

#include "game/player/player.h"

#include <cmath>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/cms.h"
#include "game/fx/cameraFXMgr.h"
#include "game/fx/particleEmitter.h"
#include "game/gameConnection.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneGraph.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CONOBJECT(Player);

namespace {
Player::Variables sVariables;
Player::SharedState sShared;
Player::CameraEasing sCameraEasing;

const char* const sWeaponSlotType[Player::NumWeaponSlots] = {"SmallMelee", "MediumMelee", "HeavyMelee",
                                                             "Pistol",     "ShotGun",     "Automatic"};
}  // namespace

Player::Variables& Player::variables() { return sVariables; }
Player::SharedState& Player::shared() { return sShared; }
Player::CameraEasing& Player::cameraEasing() { return sCameraEasing; }

void Player::resetGlobals() {
  sVariables = Variables();
  sShared = SharedState();
  // The struct default is a null pointer; this replaces it with an interned string.
  sShared.comboKeyString = StringTable->insert("");
  sCameraEasing = CameraEasing();
  displaceDepth() = 0;
  interaction() = InteractionState();
  moveGlobals() = MoveGlobals();
  rotationEasing() = RotationEasing();
}

Player::Player() {
  mTypeMask |= PlayerObjectType;
  mConvex.setObject(this);
  mPredictionCount = sVariables.maxPredictionTicks;
  // A ghost ticked without a move replays mDelta.move, so it must start as no input.
  mDelta.move = NullMove;
  const StringTableEntry noWeapon = StringTable->insert("NoWeapon");
  for (S32 i = 0; i < NumWeaponSlots; i++) {
    mWeaponSlots[i].type = StringTable->insert(sWeaponSlotType[i]);
    for (StringTableEntry& weapon : mWeaponSlots[i].weapon)
      weapon = noWeapon;
  }
}

Player::~Player() {
  // The player owns both sound sources; they are still null if no datablock created them.
  delete mMoveBubbleSound;
  delete mWaterBreathSound;
}

bool Player::isHero() const {
  const char* name = mDataBlock ? mDataBlock->getName() : nullptr;
  return name && !dStrcmp(name, "DorunData");
}

// ---- life cycle ------------------------------------------------------------------------------

bool Player::onAdd() {
  // An update that came before the object was added left its actions here.
  const U32 action = mActionAnimation.action;
  // Copied out before Parent::onAdd, because loading the datablock runs onNewDataBlock, which
  // resets the action to NullAction.
  const bool hold = mActionAnimation.holdAtEnd;
  const bool atEnd = mActionAnimation.atEnd;
  const U32 armAction = mArmAnimation.action;

  if (!Parent::onAdd() || !mDataBlock)
    return false;
  addToScene();

  const ActionState state = mState;
  // setState ignores a change to the current state, so the state is dropped to NullState first to
  // make the entry work run.
  mState = NullState;
  setState(state, 0);

  if (action != NullAction) {
    setActionThread(action, true, hold, true, false, true);
    if (atEnd)
      holdActionAtEnd();
    // Actions other than sitting ones clear the count, and so does the server.
    mMountPendingTicks = (isGhost() && isSittingAction(action)) ? S32(SittingPendingTicks) : 0;
  }
  if (armAction != NullAction)
    setArmThread(armAction);

  // The server stops here: splash emitters and camera effects exist on client copies.
  if (isServerObject()) {
    scriptOnAdd();
    return true;
  }

  for (S32 i = 0; i < PlayerData::NumSplashEmitters; i++) {
    if (!mDataBlock->splashEmitterList[i])
      continue;
    ParticleEmitter* emitter = new ParticleEmitter;
    emitter->setDataBlock(mDataBlock->splashEmitterList[i]);
    if (!emitter->registerObject()) {
      Con::warnf("Could not register splash emitter for class: %s", mDataBlock->getName());
      // An emitter that failed to register has no other owner, so it is deleted here and its slot
      // stays null.
      delete emitter;
      continue;
    }
    mSplashEmitter[i] = emitter;
  }
  // advanceTime writes this at the end of a frame; without a value here the first frame would find
  // the default 0, 0, 0.
  mLastPos = getPosition();
  gCamFXMgr.clear();
  return true;
}

void Player::onRemove() {
  // Runs before anything else is torn down, so the driven object does not keep this player as its
  // controlling object.
  setControlObject(nullptr);
  scriptOnRemove();
  removeFromScene();
  mConvex.clearWorkingList();
  for (SimObjectPtr<ParticleEmitter>& emitter : mSplashEmitter) {
    // The emitter outlives the player until its last particles are gone, so just the reference is
    // dropped below.
    if (emitter)
      emitter->deleteWhenEmpty();
    emitter = nullptr;
  }
  Parent::onRemove();
}

bool Player::onNewDataBlock(GameBaseData* dptr) {
  PlayerData* data = dynamic_cast<PlayerData*>(dptr);
  PlayerData* prev = mDataBlock;
  // A null datablock, or one of another class, is refused before mDataBlock changes.
  if (!data || !Parent::onNewDataBlock(dptr))
    return false;
  mDataBlock = data;

  // The shape base made a fresh instance: the old threads went with the old one.
  TSShapeInstance* si = bool(mDataBlock->shape) ? mShapeInstance : nullptr;

  const U32 prevArm = mArmAnimation.action;
  mArmAnimation = ArmAnimation();
  if (si && mDataBlock->lookAction) {
    mArmAnimation.thread = si->addThread();
    si->setTimeScale(mArmAnimation.thread, 0.0f);
    // Action numbers can differ between datablocks, so the old arm action is carried over by its
    // name. The range check keeps a bad number from indexing past the old list.
    if (prev && prevArm != NullAction && prevArm != U32(prev->lookAction) && prevArm < U32(prev->actionCount))
      setArmThread(prev->actionList[prevArm].name);
    // Still NullAction means nothing was carried over, and the look action is the default. Without
    // a previous datablock, prevArm can be a number received before this one was set, so it is
    // used as it stands if playable here.
    if (mArmAnimation.action == NullAction) {
      U32 arm = U32(mDataBlock->lookAction);
      if (!prev && prevArm != NullAction && mDataBlock->isPlayableAction(prevArm))
        arm = prevArm;
      mArmAnimation.action = arm;
      si->setSequence(mArmAnimation.thread, mDataBlock->actionList[arm].sequence, 0.0f);
    }
  }

  mHeadVThread = mHeadHThread = nullptr;
  mRecoilThread = nullptr;
  mActionAnimation.action = NullAction;
  mActionAnimation.thread = nullptr;
  if (si) {
    // Makes a thread that stands still at position 0, because its time scale is 0. The result is
    // null when the shape lacks the sequence, so head and recoil threads can be null even with a
    // shape.
    auto pausedThread = [si](S32 seq) -> TSThread* {
      if (seq == -1)
        return nullptr;
      TSThread* thread = si->addThread();
      si->setSequence(thread, seq, 0.0f);
      si->setTimeScale(thread, 0.0f);
      return thread;
    };
    mHeadVThread = pausedThread(si->getShape()->findSequence("head"));
    mHeadHThread = pausedThread(si->getShape()->findSequence("headside"));
    if (isGhost())
      for (S32 seq : mDataBlock->recoilSequence)
        if (TSThread* thread = pausedThread(seq))
          mRecoilThread = thread;
    mActionAnimation.thread = si->addThread();
  }
  updateSpineNodeState(isServerObject());

  if (isGhost()) {
    // A later datablock can name other sounds, so the old sources go first; on the first call both
    // pointers are null.
    delete mMoveBubbleSound;
    delete mWaterBreathSound;
    mMoveBubbleSound = mWaterBreathSound = nullptr;
    SFXSystem* sfx = SFXSystem::getSingleton();
    if (sfx && mDataBlock->sound[PlayerData::MoveBubbles])
      mMoveBubbleSound = sfx->createSource(mDataBlock->sound[PlayerData::MoveBubbles]);
    if (sfx && mDataBlock->sound[PlayerData::WaterBreath])
      mWaterBreathSound = sfx->createSource(mDataBlock->sound[PlayerData::WaterBreath]);
  }

  const Point3F& b = mDataBlock->boxSize;
  // The box is centred in x and y and starts at z 0, so the position is at the feet. A boxSize of
  // 1, 1, 2 gives -0.5..0.5, -0.5..0.5 and 0..2.
  setObjBox(Box3F(-b.x * 0.5f, -b.y * 0.5f, 0.0f, b.x * 0.5f, b.y * 0.5f, b.z));
  resetWorldBox();
  // Must follow setObjBox, since the scaled box and the convex are derived from the object box.
  onScaleChanged();
  scriptOnNewDataBlock();
  return true;
}

// ---- states ----------------------------------------------------------------------------------

const char* Player::getStateName() const {
  // The order sets the precedence: a dead player on a mount reports "Dead", and a mounted one in
  // recovery reports "Mounted".
  if (mDamageState != Enabled)
    return "Dead";
  if (getObjectMount())
    return "Mounted";
  if (mState == RecoverState)
    return "Recover";
  return "Move";
}

void Player::setState(ActionState state, S32 recoverTicks) {
  // A repeated RecoverState therefore neither restarts the countdown nor replays the landing.
  if (state == mState)
    return;
  if (isProperlyAdded() && state == RecoverState) {
    mRecoverTicks = recoverTicks;
    // The way back out of the landing pose plays at a quarter of the speed, so it gets four times
    // the ticks: 8 recover ticks leave 32 pending.
    mReversePending = S32(F32(recoverTicks) / 0.25f);
    if (mActionAnimation.action != LandAnim) {
      Con::executef(1, "PlayerImpact");
      Con::executef(1, "PlayerLanding");
    }
    setActionThread(LandAnim, true, false, true, false, false);
  }
  mState = state;
}

// Recovery has two phases: the landing counts down mRecoverTicks, then the action runs backwards
// for mReversePending ticks. With 8 recover ticks, calls 1 to 8 wait, call 9 starts the reverse
// with 32 ticks, calls 10 to 41 wait, and call 42 returns to MoveState.
void Player::updateState() {
  if (mState != RecoverState)
    return;
  if (mRecoverTicks-- > 0) {
    // A pending count of 0 means the reverse phase has begun. From then on, moving faster than 1.3
    // (1.69 is its square) ends recovery early; the landing itself can't be cut short this way.
    if (mReversePending == 0 && mVelocity.lenSquared() > 1.69f) {
      // isActionOpen refuses new actions while this flag is set and the end isn't reached, so it
      // is cleared along with the state.
      mActionAnimation.waitForEnd = false;
      setState(MoveState);
    }
    return;
  }
  if (mReversePending && mActionAnimation.action != NullAction && mActionAnimation.thread) {
    mRecoverTicks = mReversePending;
    mActionAnimation.forward = true;
    TSThread* thread = mActionAnimation.thread;
    mShapeInstance->setTimeScale(thread, -0.25f);
    // Starts from the thread's present position, so the pose runs back from where the landing
    // stopped instead of jumping.
    mShapeInstance->transitionToSequence(thread, mDataBlock->actionList[mActionAnimation.action].sequence,
                                         mShapeInstance->getPos(thread), 0.25f, true);
    // Cleared so that the next time the ticks run out, recovery ends instead of reversing again.
    mReversePending = 0;
    return;
  }
  setState(MoveState);
}

// ---- ticks -----------------------------------------------------------------------------------

bool Player::wasRenderedLastFrame() const {
  // False when there is no client scene graph.
  return gClientSceneGraph && mLastRenderFrame == gClientSceneGraph->getCurrentFrame();
}

// The driven object is ticked first, then the parent, then either a warp step or the physics
// section. Several of these steps can end with the player deleted, which is why isDeleted is
// tested before going on.
void Player::processTick(const Move* move) {
  PROFILE_SCOPE(Player_ProcessTick);
  CMS::dispatchEvents();

  Move aiMove;
  // The AI is asked just when no move came in, so a client's move takes precedence.
  if (isServerObject() && !move && getAIMove(&aiMove))
    move = &aiMove;

  // Declared outside the block because move points at it for the rest of the tick.
  Move playerMove;
  if (ShapeBase* control = mControlObject.getObject()) {
    if (!move) {
      // Without a move the driven object still gets its tick.
      control->processTick(nullptr);
    } else {
      Move copy = *move;
      // The driven object receives the move, so the player itself stands still except for the
      // parts handed back below.
      playerMove = NullMove;
      if (getObjectMount()) {
        playerMove.trigger[2] = move->trigger[2];
        copy.trigger[2] = false;
      }
      // In free look the turns belong to the player and everything else to the object: a move with
      // x 1 and yaw 0.1 becomes x 1, yaw 0 for the object and x 0, yaw 0.1 for the player.
      if (move->freeLook) {
        playerMove.yaw = move->yaw;
        playerMove.pitch = move->pitch;
        playerMove.roll = move->roll;
        playerMove.freeLook = true;
        copy.yaw = copy.pitch = copy.roll = 0.0f;
        copy.freeLook = false;
      }
      // A driver that isn't Enabled steers no more, but the object keeps ticking with an empty
      // move.
      control->processTick(mDamageState == Enabled ? &copy : &NullMove);
      move = &playerMove;
    }
    if (isDeleted())
      return;
  }

  Parent::processTick(move);
  if (isDeleted())
    return;

  if (mDelta.warpTicks > 0) {
    mDelta.warpTicks--;
    mDelta.pos += mDelta.warpOffset;
    mDelta.rot += mDelta.rotOffset;
    setPosition(mDelta.pos, mDelta.rot);
    setRenderPosition(mDelta.pos, mDelta.rot);
    updateDeathOffsets();
    updateLookAnimation();
    // interpolateTick adds these vectors times dt, so dt 1 shows the place before this step and dt
    // 0 the new one. The return below leaves out moves and physics while a warp lasts.
    mDelta.posVec = -mDelta.warpOffset;
    mDelta.rotVec = -mDelta.rotOffset;
    return;
  }

  if (!move) {
    if (isGhost()) {
      // A copy without moves predicts from the last one for a while, then waits for the server.
      if (mPredictionCount-- <= 0)
        return;
      // With a count of 30, thirty ticks get here and replay the last move; the next one returns
      // above.
      move = &mDelta.move;
    } else {
      // The server keeps simulating without input, so the body still gets its physics.
      move = &NullMove;
    }
  }

  // Client copies advance their animation per frame in advanceTime instead.
  if (isServerObject())
    updateAnimation(TickSec);

  // A client copy that was neither drawn last frame nor has a controlling client skips movement to
  // save work.
  if (isServerObject() || wasRenderedLastFrame() || getControllingClient()) {
    PROFILE_SCOPE(Player_PhysicsSection);
    // The set is gathered first because the contact search and the integration below work on it.
    updateWorkingCollisionSet();
    updateState();
    updateMove(move);
    updateLookAnimation();
    updateDeathOffsets();
    updatePos(TickSec);
    if (isDeleted())
      return;
  }

  if (isServerObject()) {
    updateActionThread();
    if (isDeleted())
      return;
    updateSpineNodeState(true);
  }
}

void Player::interpolateTick(F32 dt) {
  if (ShapeBase* control = mControlObject.getObject())
    control->interpolateTick(dt);
  const Point3F pos = mDelta.pos + mDelta.posVec * dt;
  const Point3F rot = mDelta.rot + mDelta.rotVec * dt;
  setRenderPosition(pos, rot, dt);
  GameConnection* conn = GameConnection::getConnectionToServer();
  // In first person the camera effects are folded into the body's render transform, so the view
  // moves with them; the simulation transform is untouched.
  if (conn && conn->isFirstPerson() && conn->getControlObject() == this) {
    MatrixF mat = getRenderTransform();
    mat.mul(gCamFXMgr.getTrans());
    setRenderTransform(mat);
  }
  updateLookAnimation(dt);
  mDelta.dt = dt;
}

void Player::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  // May delete the player, so nothing below may run without the check.
  updateActionThread();
  if (isDeleted())
    return;
  updateAnimation(dt);
  checkWaterEntrySplash();
  updateSplash(dt);
  updateWaterSounds(dt);
  // Written after the splash and water steps, so they still find the previous frame's position
  // here.
  mLastPos = getPosition();
  if (isLocalControlObject()) {
    if (mDamageState == Disabled || mDamageState == Destroyed)
      gCamFXMgr.clear();
    gCamFXMgr.update(dt);
  }
}

// ---- control ---------------------------------------------------------------------------------

bool Player::setControlObject(ShapeBase* obj) {
  // Asking to drive itself counts as letting go of the current object.
  if (obj == this)
    obj = nullptr;
  // Driving an object that (through its own control objects) drives this one would tick forever.
  GameBase* walk = obj;
  // Follows the chain of driven objects: if A drives B, then B asking for A walks from A to B,
  // finds itself and is refused. The depth limit ends the walk in a loop that doesn't contain this
  // player.
  for (U32 depth = 0; walk && depth < 64; depth++) {
    if (walk == this)
      return false;
    walk = walk->getControlObject();
  }

  // Both back links are cleared before the pointer is dropped, or the old object would still name
  // this player and its client.
  if (ShapeBase* old = mControlObject.getObject()) {
    old->setControllingObject(static_cast<ShapeBase*>(nullptr));
    old->setControllingClient(nullptr);
  }
  mControlObject = nullptr;
  if (!obj)
    return true;

  // The former driver lets go through its own call, which also clears the object's links; that has
  // to happen before the new links are set below.
  if (ShapeBase* previous = dynamic_cast<ShapeBase*>(obj->getControllingObject()))
    previous->setControlObject(nullptr);
  // A client steering the object directly is detached, so that it isn't moved by two sources.
  if (GameConnection* client = obj->getControllingClient())
    if (client->getControlObject() == obj)
      client->setControlObject(nullptr);
  mControlObject = obj;
  obj->setControllingObject(this);
  obj->setControllingClient(getControllingClient());
  return true;
}

GameBase* Player::getControlObject() { return mControlObject.getObject(); }

void Player::setControllingClient(GameConnection* client) {
  // The client is passed on to the driven object, so both name the same one; null detaches both.
  Parent::setControllingClient(client);
  if (ShapeBase* control = mControlObject.getObject())
    control->setControllingClient(client);
}

bool Player::isLocalControlObject() const {
  GameConnection* conn = GameConnection::getConnectionToServer();
  return conn && conn->getControlObject() == this;
}

void Player::onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) {
  ShapeBase* control = mControlObject.getObject();
  if (!control || control == getObjectMount()) {
    Parent::onCameraScopeQuery(conn, query);
    return;
  }
  // Scoping is done from the driven object's view, which may be far away, so the player and its
  // mount are put in scope explicitly.
  conn->objectInScope(this);
  if (getObjectMount())
    conn->objectInScope(getObjectMount());
  control->onCameraScopeQuery(conn, query);
}

void Player::onUnmount(ShapeBase* obj, S32 node) {
  setActionThread(RootAnim, true, false, false);
  const Point3F forward = getTransform().getForwardVector();
  // Keeps the heading and drops the mount's pitch and roll. Forward 0, 1, 0 gives heading 0, and
  // forward 1, 0, 0 gives pi/2.
  setPosition(getPosition(), Point3F(0.0f, 0.0f, -std::atan2(-forward.x, forward.y)));
  Parent::onUnmount(obj, node);
}

// ---- motion ----------------------------------------------------------------------------------

F32 Player::getMass() const { return mDataBlock ? mDataBlock->mass : mMass; }

void Player::setVelocity(const VectorF& vel) {
  mVelocity = vel;
  setMaskBits(MoveMask);
}

Point3F Player::getMomentum() const { return mVelocity * getMass(); }

void Player::setMomentum(const Point3F& momentum) {
  const F32 mass = getMass();
  // A mass of 0 gives no velocity instead of a division by zero.
  setVelocity(mass != 0.0f ? momentum / mass : Point3F(0.0f, 0.0f, 0.0f));
}

// The point of impact is ignored, so an impulse never spins the body. With mass 90, an impulse of
// 180 adds 2 to the speed; with mass 0 nothing happens.
void Player::applyImpulse(const Point3F& /*pos*/, const VectorF& vec) {
  const F32 mass = getMass();
  if (mass != 0.0f)
    setVelocity(mVelocity + vec / mass);
}

void Player::setTransform(const MatrixF& mat) {
  const Point3F forward = mat.getForwardVector();
  setPosition(mat.getPosition(), Point3F(0.0f, 0.0f, -std::atan2(-forward.x, forward.y)));
  // setPosition marks nothing for the network itself. NoWarpMask goes along so that clients place
  // the body at once instead of sliding it there.
  setMaskBits(U32(MoveMask) | U32(NoWarpMask));
}

// When mounted, pos is not used at all: the heading turns the body relative to the mount node,
// taken from the render or the simulation transform as asked.
void Player::placeBody(const Point3F& pos, const Point3F& rot, bool render, MatrixF* mat) const {
  *mat = MatrixF(EulerF(0.0f, 0.0f, rot.z));
  ShapeBase* mount = getObjectMount();
  if (!mount) {
    mat->setPosition(pos);
    return;
  }
  MatrixF base;
  if (render)
    mount->getRenderMountTransform(getMountNode(), &base);
  else
    mount->getMountTransform(getMountNode(), &base);
  mat->mulL(base);
}

void Player::setPosition(const Point3F& pos, const Point3F& rot) {
  MatrixF mat;
  placeBody(pos, rot, false, &mat);
  // Calls the parent's version on purpose: the player's own setTransform calls setPosition and
  // would recurse.
  Parent::setTransform(mat);
  mRot = rot;
}

void Player::setRenderPosition(const Point3F& pos, const Point3F& rot, F32 dt) {
  if (!getObjectMount()) {
    if (isInDeathAnimation()) {
      // A null result means no ground close enough, and the body falls through to the upright
      // placement below. A mounted player skips the tilt altogether.
      if (const MatrixF* body = conformToGround(dt, pos, rot.z, mDataBlock->boxSize.x * 0.5f)) {
        setRenderTransform(*body);
        return;
      }
    } else {
      // Standing again: upright at once.
      mDeathNormal.set(0.0f, 0.0f, 1.0f);
      mDeathSink = 0.0f;
    }
  }
  MatrixF mat;
  placeBody(pos, rot, true, &mat);
  setRenderTransform(mat);
}

void Player::setScale(const Point3F& scale) {
  Parent::setScale(scale);
  onScaleChanged();
}

void Player::onScaleChanged() {
  // The scaled box stays in object axes: a box from z 0 to 2 at scale 1.5 becomes 0 to 3. It goes
  // stale unless this runs after a change of box or scale.
  const Box3F& box = getObjBox();
  const Point3F& s = getScale();
  mScaledBox = Box3F(box.minExtents.x * s.x, box.minExtents.y * s.y, box.minExtents.z * s.z, box.maxExtents.x * s.x,
                     box.maxExtents.y * s.y, box.maxExtents.z * s.z);
  mConvex.setFromObjBox(box);
}

void Player::setHead(const Point3F& head) {
  mHead = head;
  mDelta.head = head;
  // With no vector left, the head shows its new angle at once instead of easing from the old one.
  mDelta.headVec.set(0.0f, 0.0f, 0.0f);
}
