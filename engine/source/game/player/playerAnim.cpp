// Starting, choosing and advancing the player's whole-body action, and the arm, head, spine and
// recoil animation that follows the aim.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "math/mMathFn.h"
#include "platform/platformRandom.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"

namespace {
// An action that neither waits nor holds ends on the fourth updateActionThread() call after it
// starts (4, 3, 2, 1, 0), unless a pending mount stops the count.
constexpr S32 NewActionDelayTicks = 4;
constexpr F32 TransitionTime = 0.25f;
constexpr F32 JumpTransitionTime = 0.15f;
// While mContactTimer is below this, pickActionAnimation() treats the player as still on the
// ground.
constexpr S32 GroundContactTicks = 30;
constexpr SimTime IdleVariationStartMs = 10000;
constexpr SimTime IdleVariationHoldMs = 3000;
constexpr F32 AttackEventPos = 0.9f;
constexpr F32 LookRange = mDegToRad(80.0f);

// The first entry from 1 on (entry 0 is never found by name) whose name matches ignoring case.
U32 findActionByName(const PlayerData* data, const char* name) {
  // A null name skips the loop and gives NullAction, the same answer as an unknown name.
  for (S32 i = 1; name && i < data->actionCount; i++)
    if (!dStricmp(data->actionList[i].name, name))
      return U32(i);
  return Player::NullAction;
}
}  // namespace

// ---- starting actions --------------------------------------------------------------------------

void Player::setActionThread(U32 action, bool forward, bool hold, bool wait, bool fsp, bool forceSet) {
  // Picking the action that is already playing does nothing, so repeated picks don't restart its
  // sequence. forceSet overrides this.
  if (!mDataBlock || (mActionAnimation.action == action && !forceSet))
    return;
  if (action >= U32(PlayerData::NumActionAnims)) {
    Con::errorf("Player::setActionThread(%d): Player action out of range", S32(action));
    return;
  }
  // A refused action leaves the state untouched, so the current one plays on.
  if (!mDataBlock->isPlayableAction(action) || !mActionAnimation.thread)
    return;

  ActionAnimationState& aa = mActionAnimation;
  aa.action = action;
  aa.forward = forward;
  aa.firstPerson = fsp;
  aa.holdAtEnd = hold;
  // Holding implies waiting. updateActionThread() never ends a held action by itself, so it stays
  // until another action is set.
  aa.waitForEnd = hold || wait;
  aa.animateOnServer = fsp;
  aa.atEnd = false;
  aa.delayTicks = NewActionDelayTicks;

  const S32 seq = mDataBlock->actionList[action].sequence;
  // A reversed action starts at position 1 and runs down to 0.
  const F32 pos = forward ? 0.0f : 1.0f;
  // Ghosts blend into the new sequence, while the server object jumps straight to it.
  if (isGhost()) {
    mShapeInstance->setTimeScale(aa.thread, forward ? 1.0f : -1.0f);
    mShapeInstance->transitionToSequence(aa.thread, seq, pos,
                                         action == JumpInPlaceAnim ? JumpTransitionTime : TransitionTime, true);
  } else {
    mShapeInstance->setSequence(aa.thread, seq, pos);
  }
}

// True means the name was found, not that a sequence was started: if the action is already
// playing, it carries on without a restart.
bool Player::setActionThread(const char* sequence, bool hold, bool wait, bool fsp) {
  if (!mDataBlock)
    return false;
  const U32 action = findActionByName(mDataBlock, sequence);
  if (action == NullAction)
    return false;
  setActionThread(action, true, hold, wait, fsp, false);
  setMaskBits(ActionMask);
  return true;
}

bool Player::setArmThread(U32 action) {
  if (!mDataBlock || !mDataBlock->isPlayableAction(action) || !mArmAnimation.thread)
    return false;
  const S32 seq = mDataBlock->actionList[action].sequence;
  // Compares sequences, not action numbers, so false can also mean that the arms already play this
  // one.
  if (mShapeInstance->getSequence(mArmAnimation.thread) == seq)
    return false;
  // Position 0 is only a starting value, because updateLookAnimation() sets the arm position from
  // the aim.
  mShapeInstance->setSequence(mArmAnimation.thread, seq, 0.0f);
  mArmAnimation.action = action;
  setMaskBits(ActionMask);
  return true;
}

bool Player::setArmThread(const char* sequence) {
  if (!mDataBlock)
    return false;
  const U32 action = findActionByName(mDataBlock, sequence);
  return action != NullAction && setArmThread(action);
}

void Player::holdActionAtEnd() {
  ActionAnimationState& aa = mActionAnimation;
  if (!aa.thread)
    return;
  // Setting the sequence again ends its transition.
  mShapeInstance->setSequence(aa.thread, mShapeInstance->getSequence(aa.thread), aa.forward ? 1.0f : 0.0f);
  aa.atEnd = true;
  if (isInDeathAnimation())
    mDeathLastPos = 1.0f;
}

// ---- choosing the next action --------------------------------------------------------------------

void Player::setModeSpeeds(F32 forward, F32 backward) {
  // The limits are stored in the datablock, so they outlast the pick and stay until something
  // writes them again. Falling, for instance, keeps those of the previous mode.
  mDataBlock->maxForwardSpeed = forward;
  mDataBlock->maxBackwardSpeed = backward;
}

void Player::pickActionAnimation() {
  if (!mDataBlock || mState != MoveState || mDamageState != Enabled)
    return;
  const U32 current = mActionAnimation.action;

  if (getObjectMount()) {
    // A mounted player drops table actions for the root pose. Actions numbered from
    // NumTableActionAnims up are left to play.
    if (current != RootAnim && current < U32(PlayerData::NumTableActionAnims))
      setActionThread(RootAnim, true, false, false, false, false);
    return;
  }

  bool forward = true;
  U32 action = RootAnim;
  // Leaving one of these modes goes through RootAnim first, even if another mode flag is already
  // set. The movement tests are skipped for this pick, and the code below sees RootAnim.
  const bool modeEnded = (current == RopeWalkAnim && !mFlags.onRope) || (current == ClimbAnim && !mFlags.onLadder) ||
                         (current == PipeClimbAnim && !mFlags.onPipe) ||
                         (current == PlankWalkAnim && !mFlags.onPlank) || (current == LedgeWalkAnim && !mFlags.onLedge);
  if (modeEnded) {
    setActionThread(RootAnim, true, false, false, false, false);
  } else if (mFlags.onRope) {
    setModeSpeeds(1.2f, 1.2f);
    action = RopeWalkAnim;
  } else if (mFlags.falling) {
    // The script call needs FallAnim to be playing already, so it is skipped on the pick that
    // starts the fall and made on later ones.
    if (current == FallAnim && !Con::getBoolVariable("$freeflycam"))
      Con::executef(1, "PlayerFalling");
    action = FallAnim;
  } else if (mContactTimer < GroundContactTicks) {
    VectorF vel;
    // Turns the velocity into the player's own frame, where it can be compared with each action's
    // dir.
    getWorldTransform().mulV(mVelocity, &vel);
    U32 r = RootAnim;
    // The direction with the largest dot product wins, and a tie keeps the earlier entry. With
    // unit axis directions, moving 2.0 forward and 1.0 left picks RunFwdAnim. If no direction
    // exceeds 0.1, the player counts as standing.
    F32 best = 0.1f;
    for (U32 i = RunFwdAnim; i <= SideRightAnim; i++) {
      const PlayerData::ActionAnimation& anim = mDataBlock->actionList[i];
      if (anim.sequence == -1 || anim.speed == 0.0f)
        continue;
      const F32 d = mDot(vel, anim.dir);
      if (d > best) {
        best = d;
        r = i;
      }
    }
    // The flags below are tested in order of priority: a player who is on a ladder and crouching
    // gets the ladder action.
    action = r;
    if (mFlags.onLadder) {
      if (shared().onAngledLadder) {
        action = (r == RunFwdAnim || r == RunBackAnim) ? ClimbAnim : ClimbIdleAnim;
        forward = r != RunBackAnim;
      } else {
        // On a straight ladder only vertical speed counts. Climbing down plays the same sequence
        // in reverse.
        action = vel.z == 0.0f ? IdleClimbStraightAnim : ClimbStraightAnim;
        forward = vel.z >= 0.0f;
      }
      setModeSpeeds(1.0f, 1.0f);
    } else if (mFlags.onPipe) {
      // Only upward movement plays the climb. Sliding down uses the idle action, as does hanging
      // still.
      if (vel.z > 0.0f) {
        Con::executef(1, "PlayeronPipe");
        action = PipeClimbAnim;
      } else {
        action = PipeIdleClimbAnim;
      }
      setModeSpeeds(1.0f, 5.0f);
    } else if (mFlags.onLedge) {
      switch (r) {
        case SideLeftAnim: action = LedgeWalkAnim; break;
        // Both sideways directions share one sequence, and moving right plays it backwards.
        case SideRightAnim: action = LedgeWalkAnim; forward = false; break;
        case RunFwdAnim: action = WalkForwardLedgeAnim; break;
        case RunBackAnim: action = WalkBackLedgeAnim; break;
        default: action = IdleLedgeWalkAnim; break;
      }
      if (action != IdleLedgeWalkAnim)
        Con::executef(1, "PlayeronLedge");
      setModeSpeeds(0.8f, 0.8f);
      mDataBlock->maxSideSpeed = 0.6f;
    } else if (mFlags.onPlank) {
      if (r == RunFwdAnim || r == RunBackAnim) {
        Con::executef(1, "PlayeronPlank");
        action = PlankWalkAnim;
        forward = r == RunFwdAnim;
      } else {
        action = PlankIdleAnim;
      }
      setModeSpeeds(0.6f, 0.6f);
    } else if (mFlags.crouching) {
      action = r == RunFwdAnim ? CrouchFwdAnim : (r == RunBackAnim ? CrouchBackAnim : CrouchIdleAnim);
      setModeSpeeds(2.5f, 1.0f);
    } else if (mFlags.walking) {
      // Sideways movement and standing keep the action found in r.
      if (r == RunFwdAnim)
        action = WalkFwdAnim;
      else if (r == RunBackAnim)
        action = WalkBackAnim;
      setModeSpeeds(2.8f, 3.0f);
    } else {
      setModeSpeeds(2.62f, 4.0f);
    }
    // Jetting replaces the action chosen above, but the speed limits of that mode stay.
    if (mFlags.jetting)
      action = JetAnim;
  }

  if (isHero() && !(getTypeMask() & AIObjectType)) {
    Con::setFloatVariable("Forwardspeed", mDataBlock->maxForwardSpeed);
    Con::setFloatVariable("Backwardspeed", mDataBlock->maxBackwardSpeed);
  }

  if (getTypeMask() & AIObjectType) {
    // An AI player holding one of these weapon types uses the gun idle in place of the root or
    // fall action.
    if (action == RootAnim || action == FallAnim) {
      const char* weapon = Con::executef(this, 1, "GetWeaponTypeInHand");
      if (!dStricmp(weapon, "Pistol") || !dStricmp(weapon, "ShotGun") || !dStricmp(weapon, "Automatic"))
        action = GunIdleAnim;
    }
    setActionThread(action, forward, false, false, false, false);
    // AI players leave here, so they don't touch the shared idle timer below.
    return;
  }

  SharedState& idle = shared();
  const SimTime now = Sim::getCurrentTime();
  // Depends on the order of the action numbers: everything up to Idle3Anim counts as idle.
  // Movement has a higher number and skips this hold.
  if (action <= Idle3Anim && (current == Idle2Anim || current == Idle3Anim)) {
    // A variation plays for a while before anything idle replaces it.
    if (now - idle.idleStartTime < IdleVariationHoldMs)
      return;
  } else if (action <= Idle3Anim) {
    // With idleStartTime at 0, a variation starts at 10001 ms and resets the timer. It holds until
    // 13001 ms, when the root action may return, and the next variation can start after 20001 ms.
    if (now - idle.idleStartTime > IdleVariationStartMs) {
      action = (U32(Platform::getRandom() * 16777216.0f) & 1) ? Idle3Anim : Idle2Anim;
      idle.idleStartTime = now;
    } else if (idle.blockJumpPending) {
      Con::executef(1, "Unblockjump");
      idle.blockJumpPending = false;
    }
    idle.playerIdle = true;
  } else {
    idle.idleStartTime = now;
    idle.playerIdle = false;
  }
  setActionThread(action, forward, false, false, false, false);
}

// ---- advancing -----------------------------------------------------------------------------------

bool Player::isAIHitAction(U32 action) {
  return action == AttackAnim || (action >= FirstExtraAttackAnim && action <= LastExtraAttackAnim);
}

void Player::updateActionThread() {
  PROFILE_SCOPE(UpdateActionThread);
  if (!mDataBlock)
    return;
  ActionAnimationState& aa = mActionAnimation;
  const bool hasAction = aa.action != NullAction && aa.thread;
  const F32 pos = hasAction ? mShapeInstance->getPos(aa.thread) : 0.0f;
  // The end depends on the direction: 1 when playing forward, 0 when reversed.
  if (hasAction)
    aa.atEnd = aa.forward ? pos >= 1.0f : pos <= 0.0f;
  updateFootsteps();

  // While this count runs, delayTicks stands still. Being mounted clears it at once.
  if (mMountPendingTicks)
    mMountPendingTicks = getObjectMount() ? 0 : mMountPendingTicks - 1;

  SharedState& flags = shared();
  if (isAIHitAction(aa.action)) {
    // Raised once between 0.9 and the end: position 0.92 calls the script, 0.95 finds the flag
    // set, and reaching the end clears it.
    if (!flags.aiAttackEventFlag && pos > AttackEventPos && !aa.atEnd) {
      // One flag for every player: while it is set, no other attack raises the event.
      flags.aiAttackEventFlag = true;
      Con::executef(this, 1, "DoAIHitEvents");
      // The script may have deleted the player, so nothing more may be done with it.
      if (isDeleted())
        return;
    } else if (flags.aiAttackEventFlag && aa.atEnd) {
      flags.aiAttackEventFlag = false;
    }
  }

  bool ended = aa.action == NullAction;
  // A waiting action starts its countdown only at its end. Once the count is used up, each update
  // picks again until a different action starts and resets it.
  if (!ended && (!aa.waitForEnd || aa.atEnd) && !aa.holdAtEnd) {
    if (mMountPendingTicks == 0)
      aa.delayTicks--;
    ended = aa.delayTicks <= 0;
  }
  if (ended) {
    attackInProgress = false;
    // Copied because the callbacks below can start another action, while the tests must still
    // refer to the one that ended.
    const U32 action = aa.action;
    if (isServerObject() && action >= U32(PlayerData::NumTableActionAnims))
      Con::executeMethod1(mDataBlock, "animationDone", getIdString());
    if ((action >= FirstMeleeAttackAnim && action <= LastMeleeAttackAnim) || action == PistolAttackAnim)
      Con::executeMethod1(mDataBlock, "AttackAnimationDone", getIdString());
    if (action == PickupAnim)
      Con::executef(1, "PickAnimationDone");
    if (action == BlockAnim) {
      Con::executeMethod1(mDataBlock, "BlockAnimationDone", getIdString());
      flags.blockAnimActive = false;
    }
    if (isDeleted())
      return;
    pickActionAnimation();
  }

  if (aa.action != NullAction && aa.thread && aa.action < U32(mDataBlock->actionCount)) {
    const PlayerData::ActionAnimation& anim = mDataBlock->actionList[aa.action];
    F32 scale = 1.0f;
    if (anim.velocityScale && anim.speed != 0.0f) {
      VectorF vel;
      getWorldTransform().mulV(mVelocity, &vel);
      // Matches playback to real speed along the action's direction: moving at 3.0 with an
      // anim.speed of 2.0 plays at 1.5, if maxTimeScale allows it. The sign is added below from
      // aa.forward.
      scale = mFabs(mDot(vel, anim.dir) / anim.speed);
      if (scale > mDataBlock->maxTimeScale)
        scale = mDataBlock->maxTimeScale;
    }
    mShapeInstance->setTimeScale(aa.thread, aa.forward ? scale : -scale);
  }
}

void Player::updateAnimation(F32 dt) {
  if (!mShapeInstance)
    return;
  // The server advances the action only when it was started with fsp set. Recoil advances on both
  // sides.
  if ((isGhost() || mActionAnimation.animateOnServer) && mActionAnimation.thread)
    mShapeInstance->advanceTime(dt, mActionAnimation.thread);
  if (mRecoilThread)
    mShapeInstance->advanceTime(dt, mRecoilThread);
  if (!isGhost())
    return;
  if (getControllingClient()) {
    // The spine mask must be set before animate(), which builds the pose from it.
    updateSpineNodeState(true);
    mShapeInstance->animate();
  } else {
    updateSpineNodeState(false);
  }
}

void Player::updateSpineNodeState(bool firstPerson) {
  if (!mDataBlock || !mShapeInstance)
    return;
  // Masking keeps the action from moving the spine nodes in first person. Actions started with fsp
  // set are exempt, and passing 0 lifts the mask again.
  const U32 flags = (firstPerson && !mActionAnimation.firstPerson) ? U32(TSShapeInstance::MaskNodeAll) : 0u;
  for (S32 node : mDataBlock->spineNode)
    if (node != -1)
      mShapeInstance->setNodeAnimationState(node, flags);
}

void Player::updateLookAnimation(F32 dt) {
  if (!mShapeInstance || !mDataBlock)
    return;
  const F32 pitch = mDelta.head.x + mDelta.headVec.x * dt;
  const F32 yaw = mDelta.head.z + mDelta.headVec.z * dt;
  // Maps -80 to 80 degrees onto 0 to 1: level gives 0.5, 40 degrees gives 0.75, and anything
  // beyond the range is clamped.
  const F32 vertical = mClampF((pitch + LookRange) / (2.0f * LookRange), 0.0f, 1.0f);
  // While the player controls another object, the arms stay at the middle of their sequence.
  if (mArmAnimation.thread)
    mShapeInstance->setPos(mArmAnimation.thread, mControlObject ? 0.5f : vertical);
  if (mHeadVThread)
    mShapeInstance->setPos(mHeadVThread, vertical);
  if (mHeadHThread) {
    // A datablock that allows no free look keeps the head straight.
    const F32 range = mDataBlock->maxFreelookAngle;
    mShapeInstance->setPos(mHeadHThread, range > 0.0f ? mClampF((range + yaw) / (2.0f * range), 0.0f, 1.0f) : 0.5f);
  }
}

void Player::onImageRecoil(U32 /*slot*/, ShapeBaseImageData::StateData::RecoilState /*kind*/) {
  if (!mRecoilThread)
    return;
  // Rewinding restarts a recoil that is still playing. updateAnimation() then moves it forward.
  mShapeInstance->setPos(mRecoilThread, 0.0f);
  mShapeInstance->setTimeScale(mRecoilThread, 1.0f);
}

bool Player::isInDeathAnimation() const {
  const U32 action = mActionAnimation.action;
  return mActionAnimation.thread && mDataBlock && action < U32(mDataBlock->actionCount) &&
         mDataBlock->actionList[action].death;
}

bool Player::isSittingAction(U32 action) const {
  if (!mDataBlock || action >= U32(mDataBlock->actionCount))
    return false;
  const char* name = mDataBlock->actionList[action].name;
  // Sitting is recognised by action name, ignoring case, so renaming these actions in the data
  // changes the result.
  return !dStricmp(name, "Sitting") || !dStricmp(name, "Scoutroot");
}

bool Player::isSitting() const { return mActionAnimation.thread && isSittingAction(mActionAnimation.action); }
