// The enemy's decisions, one AI move per server tick: guarding, chasing in sight, to the last-seen
// place or along the graph, resuming a patrol, facing, steering, being stuck, arriving and catching.

#include <cmath>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/ai/aiPlayer.h"
#include "game/ai/navGraph.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"

namespace {
// What blocks the enemy's sight: the level's solid scenery.
constexpr U32 SightMask = U32(StaticObjectType) | U32(TerrainObjectType) | U32(InteriorObjectType) |
                          U32(AtlasObjectType) | U32(StaticShapeObjectType);
// An offset smaller than this counts as zero, both when facing and when steering.
constexpr F32 Epsilon = 0.000001f;
constexpr F32 TwoPi = 2.0f * M_PI_F;
// An eye that moved less than this between two moving ticks is stuck.
constexpr F32 StuckDistance = 0.01f;
// A dodge ends this close to the dodge position.
constexpr F32 DodgeEndDistance = 1.0f;
// A last-seen place this close is reached.
constexpr F32 LastSeenReachedDistance = 2.0f;
// A guard stays this close to its post while the target is seen, and this close while it is not.
constexpr F32 GuardSeenRange = 7.0f;
constexpr F32 GuardHiddenRange = 2.0f;
// The target's height over the eyes at which the scripts hear of it, and at which taunting starts.
constexpr F32 TargetHighHeight = 0.45f;
constexpr F32 TauntHeight = 0.1f;
// The target's feet must be below the enemy's eyes by less than this to be caught.
constexpr F32 CatchDepth = 3.0f;
constexpr S32 BossArea = 5;

// The turn from heading yaw to bearing, in (-pi, pi].
F32 turnToward(F32 bearing, F32 yaw) {
  // Takes off at most one full turn; the loops below bring the difference itself into range,
  // whatever is left.
  if (yaw > TwoPi)
    yaw -= TwoPi;
  else if (yaw < -TwoPi)
    yaw += TwoPi;
  // From yaw 3.0 to bearing -3.0 the difference is -6.0, which becomes about 0.28: a small turn
  // across the half circle instead of nearly a full one the other way.
  F32 d = bearing - yaw;
  while (d < 0.0f)
    d += TwoPi;
  while (d >= TwoPi)
    d -= TwoPi;
  if (d > M_PI_F)
    d -= TwoPi;
  return d;
}

S32 missionArea() { return dAtoi(Con::executef(1, "GetTestMissionAreaID")); }

// -1 when from lies beyond to on that axis, else 1.
F32 towards(F32 from, F32 to) { return from > to ? -1.0f : 1.0f; }
}  // namespace

// ---- small operations --------------------------------------------------------------------------

void AIPlayer::setMoveDestination(const Point3F& point) {
  // Unlike goToPoint, this leaves the walking flag and mFixedDestination as they are.
  mMoveDestination = point;
  mMoveState = MoveMoving;
}

void AIPlayer::goToPoint(const Point3F& point, bool walk) {
  mFlags.walking = walk;
  mMoveDestination = point;
  // The flag also makes a guard face the way it walks instead of its target. getAIMove clears it
  // on arrival outside a chase.
  mFixedDestination = true;
  mMoveState = MoveMoving;
}

void AIPlayer::setTargetObject(SceneObject* target) {
  mTargetObject = target;
  // A patrol does not depend on a target, so it keeps its destination when the target goes.
  if (!target && !mIsPatrolling)
    mMoveState = MoveStopped;
}

void AIPlayer::startDodge() {
  if (mDodging)
    return;
  // While this is set, getAIMove skips target handling and facing and does not count an arrival.
  // The dodge ends near the dodge position or when the enemy stops.
  mDodging = true;
  mMoveDestination = shared().dodgePosition;
  mMoveState = MoveMoving;
}

Point3F AIPlayer::getEyePosition() {
  MatrixF eye;
  getEyeTransform(&eye);
  return eye.getPosition();
}

void AIPlayer::callOwn(const char* name) { Con::executef(this, 1, name); }

void AIPlayer::callData(const char* name) {
  if (mDataBlock)
    Con::executeMethod1(mDataBlock, name, getIdString());
}

// ---- sight ---------------------------------------------------------------------------------------

void AIPlayer::enterSight() {
  // Acting only on a change gives the scripts one call per sighting, not one per tick. leaveSight
  // does the same for the loss.
  if (mTargetInLOS)
    return;
  // The datablock is told before the flag changes, the enemy itself after it.
  callData("onTargetEnterLOS");
  mTargetInLOS = true;
  callOwn("TargetSeen");
}

void AIPlayer::leaveSight() {
  if (!mTargetInLOS)
    return;
  callData("onTargetExitLOS");
  mTargetInLOS = false;
}

bool AIPlayer::isInVisionCone(F32 angle, bool halve) {
  SceneObject* target = getTargetObject();
  if (!target)
    return false;
  const Point3F eye = getEyePosition();
  const Point3F at = target->getPosition();
  // With x as the first argument, bearing 0 points along +y, the way yaw is measured. A target
  // straight along +x gives a quarter turn.
  const F32 d = turnToward(std::atan2(at.x - eye.x, at.y - eye.y), mRot.z);
  // The default crouched angle, halved, allows an eighth of a turn to either side. The default
  // normal angle is used whole and allows half a turn to either side, so it rules out no
  // direction.
  return std::fabs(d) <= (halve ? angle * 0.5f : angle);
}

void AIPlayer::updateLineOfSight() {
  SceneObject* target = getTargetObject();
  if (!target)
    return;
  if (mSwitchOffLOS) {
    leaveSight();
    return;
  }
  const Point3F eye = getEyePosition();
  const Point3F centre = target->getBoxCenter();
  const F32 dist = (centre - eye).len();
  const F32 dz = std::fabs(centre.z - eye.z);
  // Without a container there is nothing to cast against, and the view counts as clear.
  auto rayClear = [&]() {
    RayInfo info;
    return !getContainer() || !getContainer()->castRay(eye, centre, SightMask, &info);
  };

  // This close, the vision cone is not asked, so a target behind the enemy is still noticed. The
  // ray comes last, so it is cast only when the distances fit.
  if (dist < mCatchRadius && dz < mZVisionDist && rayClear()) {
    enterSight();
    return;
  }
  if (dist <= mAwarenessRadius && dz <= mZVisionDist) {
    bool blocked = false;
    // Only players are tested against the cone; any other target within range needs just a clear
    // ray.
    if (Player* player = dynamic_cast<Player*>(target))
      blocked = player->movementFlags().crouching ? !isInVisionCone(mCrouchedVisionAngle, true)
                                                  : !isInVisionCone(mNormalVisionAngle, false);
    if (!blocked)
      blocked = !rayClear();
    if (blocked)
      leaveSight();
    else
      enterSight();
    return;
  }
  leaveSight();
}

// ---- the chase -----------------------------------------------------------------------------------

void AIPlayer::chaseTarget() {
  SceneObject* target = getTargetObject();
  if (!target)
    return;
  mMoveSpeed = mRunSpeed;
  mFlags.walking = false;
  const Point3F targetPos = target->getPosition();
  const Point3F self = getPosition();
  // Sight is refreshed first because it picks the branch: straight at a seen target, else to the
  // last-seen place, else along the graph.
  updateLineOfSight();

  if (mTargetInLOS) {
    // Prepares for losing sight: the next call without sight then heads for the place stored here.
    mPursuingLastSeen = true;
    mLastSeenPosition = targetPos;
    mMoveDestination = targetPos;
    mMoveState = MoveMoving;
    mChasing = true;
    mFollowingPath = false;
    return;
  }
  // Both outcomes return, so the call that finds the place reached only ends the pursuit. The
  // graph is first used by a later call.
  if (mPursuingLastSeen) {
    if ((mLastSeenPosition - self).len() < LastSeenReachedDistance)
      mPursuingLastSeen = false;
    else
      setMoveDestination(mLastSeenPosition);
    mFollowingPath = false;
    mChasing = true;
    return;
  }
  if (!getNavGraph())
    return;
  mTargetNode = findNearestNode(targetPos);
  mCurrentNode = findNearestNode(self);
  if (mTargetNode == mCurrentNode) {
    if (missionArea() == BossArea)
      Con::executef(1, "switchOnBossLOS");
    mMoveDestination = getNavNodePosition(mCurrentNode);
    mMoveState = MoveMoving;
  } else {
    findNavPath(mCurrentNode, mTargetNode);
    if (!mPath.empty()) {
      // The first node becomes the destination and leaves the list, so mPath holds only nodes
      // still ahead. A path 4, 7, 9 sends the enemy to 4 and keeps 7, 9.
      mMoveDestination = getNavNodePosition(mPath.front());
      mMoveState = MoveMoving;
      mPath.erase(mPath.begin());
      mFollowingPath = true;
    }
  }
  mChasing = true;
}

void AIPlayer::arriveWhileChasing() {
  updateLineOfSight();
  SceneObject* target = getTargetObject();
  // A target seen on the way makes the remaining nodes pointless, so they are dropped and the
  // enemy goes straight at it.
  if (!mPath.empty() && mTargetInLOS && target) {
    setMoveDestination(target->getPosition());
    mPath.clear();
    mFollowingPath = false;
  } else if (!mPath.empty()) {
    // Plans afresh from where the enemy now stands, since the target may have moved since the path
    // was made.
    chaseTarget();
    if (!mPath.empty()) {
      mCurrentNode = mPath.front();
      setMoveDestination(getNavNodePosition(mCurrentNode));
      mPath.erase(mPath.begin());
    }
  } else {
    catchTest();
  }
}

void AIPlayer::catchTest() {
  SceneObject* target = getTargetObject();
  if (!target)
    return;
  const Point3F eye = getEyePosition();
  const Point3F at = target->getPosition();
  const F32 h = at.z - eye.z;
  // The test is a box, not a circle, on the ground plane. With the eyes at height 1.8, a target at
  // height 0 gives h = -1.8 and can be caught, while one at 2.0 gives 0.2 and cannot.
  const bool caught = std::fabs(at.x - eye.x) < mTargetOffset && std::fabs(at.y - eye.y) < mTargetOffset &&
                      h > -CatchDepth && h < 0.0f;
  if (!caught) {
    // A CS boss takes up the target's present place; other enemies keep their old destination.
    if (mIsCSBoss)
      setMoveDestination(at);
    return;
  }
  // Noted before the callback, after which the target may no longer exist.
  const bool atMarker = dynamic_cast<NavMarker*>(target) != nullptr;
  // The state is settled before the script runs, so what the script then sets is not overwritten.
  mMoveState = MoveStopped;
  mChasing = false;
  mFollowingPath = false;
  callOwn("PlayerCaughtGui");
  // The script may have deleted the target (or this enemy) in the callback.
  if (isDeleted())
    return;
  // Fetched again, because the callback may have removed or changed the target.
  Player* player = dynamic_cast<Player*>(getTargetObject());
  if (player && !mDoNotAttack && !mDodging && dStrcmp(player->getStateName(), "Dead"))
    aiAttackRequest = true;
  if (!mDodging && missionArea() == BossArea)
    Con::executef(1, "playerDamage");
  if (atMarker)
    callData("AIReachDestination");
}

// ---- the AI move ---------------------------------------------------------------------------------

void AIPlayer::updateTargetHeight(const Point3F& eye) {
  // Goes on after a chase while either flag is set, so a start callback can still get its matching
  // stop.
  if (!(mChasing || mTargetHighNotified || mTauntActive))
    return;
  Player* player = dynamic_cast<Player*>(getTargetObject());
  if (!player)
    return;
  // The gap between the two heights prevents flicker. For h of 0.2, 0.5, 0.3 and 0.05 in turn,
  // taunting starts at 0.2, the height call comes at 0.5, nothing happens at 0.3, and both stop at
  // 0.05.
  const F32 h = player->getPosition().z - eye.z;
  if (h >= TargetHighHeight && !mTargetHighNotified) {
    mTargetHighNotified = true;
    callOwn("TargetZAxisOOR");
  }
  if (h < TauntHeight && mTargetHighNotified) {
    mTargetHighNotified = false;
    callOwn("TargetZAxisOORStop");
  }
  if (h >= TauntHeight && !mTauntActive) {
    mTauntActive = true;
    callOwn("TauntingStart");
  }
  if (h < TauntHeight && mTauntActive) {
    mTauntActive = false;
    callOwn("TauntingStop");
  }
}

bool AIPlayer::getAIMove(Move* move) {
  *move = NullMove;
  // Copied and cleared at once, so every path that does not end in a real step leaves it false.
  const bool lastWasMoving = mLastMoveWasMoving;
  mLastMoveWasMoving = false;
  if (mDamageState == Disabled)
    return true;
  if (mIsPatrolling)
    mMoveSpeed = mWalkSpeed;
  const Point3F eye = getEyePosition();
  const F32 yaw = mRot.z;
  aiAttackRequest = false;

  // Target handling.
  if (getTargetObject() && !mDodging) {
    if (mIsGuarding) {
      const Point3F centre = getTargetObject()->getBoxCenter();
      updateLineOfSight();
      const F32 fromPost = (mGuardPosition - eye).len();
      // The post comes before the target. At 5 units from it, a guard that sees its target may
      // stay, while one that does not goes back.
      if (fromPost > GuardSeenRange || (!mTargetInLOS && fromPost > GuardHiddenRange)) {
        mChasing = false;
        goToPoint(mGuardPosition, false);
      } else if ((centre - eye).len() < mShootRadius && mTargetInLOS) {
        if (mChasing) {
          mChasing = false;
          if (!mDodging)
            mMoveState = MoveStopped;
        }
        aiShootRequest = true;
        setImageTriggerState(0, true);
      } else {
        // Still holds the value from before this move: a guard that was just shooting goes after a
        // target that slips away, one that was not stays. It must therefore be read before it is
        // cleared.
        if (aiShootRequest && mChaseGuard)
          chaseTarget();
        aiShootRequest = false;
        setImageTriggerState(0, false);
      }
    } else {
      aiShootRequest = false;
      setImageTriggerState(0, false);
      updateLineOfSight();
      SceneObject* target = getTargetObject();
      if (mTargetInLOS && target) {
        mIsPatrolling = false;
        // The first sighting sets up the chase through chaseTarget; later ticks only refresh the
        // destination and the last-seen place.
        if (!mChasing) {
          chaseTarget();
        } else {
          mMoveSpeed = mRunSpeed;
          mPursuingLastSeen = true;
          mLastSeenPosition = target->getPosition();
          setMoveDestination(mLastSeenPosition);
        }
      } else if (mChasing) {
        // Once a path is being followed, none of these branches applies, and the enemy keeps to
        // its node until it arrives.
        if (getNavGraph() && !mFollowingPath) {
          chaseTarget();
        } else if (mPursuingLastSeen && !mFollowingPath) {
          setMoveDestination(mLastSeenPosition);
        } else if (mPatrolPath && mResumePatrol && !mFollowingPath) {
          mMoveSpeed = mWalkSpeed;
          mChasing = false;
          mIsPatrolling = true;
          mFlags.walking = true;
          callData("ResumePatrolling");
        }
      }
    }
    // The callbacks above run script, which may have deleted this enemy.
    if (isDeleted())
      return true;
  }

  // Facing.
  SceneObject* target = getTargetObject();
  if (((mIsGuarding && target) || mMoveState == MoveMoving) && !mDodging) {
    Point3F aim = mMoveDestination;
    if (mIsGuarding && !mIsPatrolling && target && !mFixedDestination)
      aim = target->getPosition();
    const F32 dx = aim.x - eye.x;
    const F32 dy = aim.y - eye.y;
    const bool atAim = std::fabs(dx) < Epsilon && std::fabs(dy) < Epsilon;
    // With no offset there is no direction to turn to, so the heading stays.
    if (!atAim) {
      // The move carries a turn relative to the present heading, not the heading itself.
      move->yaw = turnToward(std::atan2(dx, dy), yaw);
      move->pitch = -mHead.x;
    }
  } else {
    move->pitch = -mHead.x;
  }

  updateTargetHeight(eye);
  if (isDeleted())
    return true;

  // Movement.
  if (mMoveState == MoveMoving) {
    const F32 dx = mMoveDestination.x - eye.x;
    const F32 dy = mMoveDestination.y - eye.y;
    const bool arrived = std::fabs(dx) < mTargetOffset && std::fabs(dy) < mTargetOffset && !mDodging;
    if (!arrived) {
      // The longer axis gets full length and the other its share. For dx = 4 and dy = -2 the
      // direction is (1, -0.5). The nearly zero cases come first, so neither division has a
      // divisor near zero.
      Point3F dir(0.0f, 0.0f, 0.0f);
      const F32 sx = towards(eye.x, mMoveDestination.x);
      const F32 sy = towards(eye.y, mMoveDestination.y);
      if (std::fabs(dx) < Epsilon)
        dir.set(0.0f, sy, 0.0f);
      else if (std::fabs(dy) < Epsilon)
        dir.set(sx, 0.0f, 0.0f);
      else if (std::fabs(dx) > std::fabs(dy))
        dir.set(sx, sy * std::fabs(dy / dx), 0.0f);
      else
        dir.set(sx * std::fabs(dx / dy), sy, 0.0f);
      // Into the enemy's frame as it will face after this move's turn.
      MatrixF(EulerF(0.0f, 0.0f, -(yaw + move->yaw))).mulV(dir);
      move->x = dir.x * mMoveSpeed;
      move->y = dir.y * mMoveSpeed;
      // Measured in all three axes, unlike the arrival test, which ignores height.
      if ((mMoveDestination - eye).len() < DodgeEndDistance)
        mDodging = false;
      // Only two moving ticks in a row tell of being stuck: a fresh move has not had a tick to go.
      if (lastWasMoving && (eye - mLastLocation).len() < StuckDistance) {
        mMoveState = MoveStopped;
        callData("onMoveStuck");
      } else {
        mLastMoveWasMoving = true;
      }
      mLastLocation = eye;
    } else if (!mChasing) {
      // Stopped before the callback, so a destination the script sets there starts the enemy
      // moving again.
      mMoveState = MoveStopped;
      if (!mFixedDestination || mIsPatrolling)
        callData("onReachDestination");
      mFixedDestination = false;
    } else {
      arriveWhileChasing();
    }
    if (isDeleted())
      return true;
  }
  // Covers every way of stopping, being stuck included, so a dodge that cannot finish does not
  // keep target handling switched off.
  if (mMoveState == MoveStopped)
    mDodging = false;

  // A ghost sends no triggers; on the server they follow the image states set above.
  for (S32 i = 0; i < MaxMountedImages; i++)
    move->trigger[i] = !isGhost() && getImageTriggerState(U32(i));
  for (S32 i = MaxMountedImages; i < MaxTriggerKeys; i++)
    move->trigger[i] = false;
  return true;
}
