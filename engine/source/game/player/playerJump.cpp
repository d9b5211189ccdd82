// Jump and jet-jump permission, the ballistic climb-off jump and the dismount position test.

#include "collision/earlyOutPolyList.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"

namespace {
// The ballistic climb-off: gravity's pull and the launch's reach per unit of speed.
constexpr F32 BallisticReach = 56.7f;
constexpr F32 BallisticDrop = 4.9f;
constexpr F32 ClimbOffAngle = 30.0f;
constexpr F32 ClimbOffStrength = 60.0f;
constexpr F32 ClimbOffSpeed = 50.0f;
constexpr F32 ClimbOffBack = 2.0f;
constexpr F32 ClimbOffSide = 1.5f;
constexpr F32 LedgeClimbOffForward = 0.75f;
}  // namespace

// mJumpSurfaceLastContact counts the ticks since a jump surface was touched, so a jump is still
// allowed shortly after leaving one. tryJump sets it to the limit, which bars another jump until
// updateMove finds a jump surface and zeroes it.
bool Player::canJump() const {
  return mState == MoveState && mDamageState == Enabled && !getObjectMount() && mJumpDelay == 0 &&
         getEnergyLevel() >= mDataBlock->minJumpEnergy && mJumpSurfaceLastContact < JumpSurfaceContactTicks;
}

// Neither surface contact nor mJumpDelay counts here, so jets work in mid-air; a zero jetJumpForce
// turns them off.
bool Player::canJetJump() const {
  return mState == MoveState && mDamageState == Enabled && !getObjectMount() &&
         getEnergyLevel() >= mDataBlock->jetMinJumpEnergy && mDataBlock->jetJumpForce != 0.0f;
}

void Player::jumpOffClimbable() {
  const MatrixF& mat = getTransform();
  const Point3F forward = mat.getForwardVector();
  const Point3F right = mat.getRightVector();
  const Point3F pos = mat.getPosition();
  VectorF local;
  getWorldTransform().mulV(mVelocity, &local);
  // His motion in body axes picks the side he leaves by; a tie counts as sideways.
  const bool sideways = mFabs(local.y) <= mFabs(local.x);

  Point3F target = pos;
  if (mFlags.onLedge || mFlags.onLadder || mFlags.onPipe) {
    if (sideways)
      target = local.x >= 0.0f ? pos + right * ClimbOffSide : pos - right * ClimbOffSide;
    else if (local.y < 0.0f)
      target = pos - forward * ClimbOffBack;
    else if (mFlags.onLedge)
      target = pos + forward * LedgeClimbOffForward;
    // Back on the ground the hero runs at his normal speeds again.
    mDataBlock->maxForwardSpeed = 2.62f;
    // requestMotion reads these three speeds and has already run for this move, so they count from
    // the next one.
    mDataBlock->maxBackwardSpeed = 4.0f;
    mDataBlock->maxSideSpeed = 3.5f;
    mFlags.onLedge = false;
    mFlags.onLadder = false;
    if (mFlags.onPipe)
      Con::executeMethod1(mDataBlock, "onEndClimb", getIdString());
    mFlags.onPipe = false;
  } else if (!sideways) {
    // This branch serves the plank. A sideways move there leaves the target at pos, so the launch
    // has no speed.
    target = local.y >= 0.0f ? pos + forward * ClimbOffBack : pos - forward * ClimbOffBack;
  }
  jumpTowardPoint(ClimbOffAngle, target, ClimbOffStrength, ClimbOffSpeed);
  setActionThread(OnEndOfClimbAnim, true, false, true, false, false);
}

void Player::jumpTowardPoint(F32 angleDeg, const Point3F& target, F32 strength, F32 speed) {
  Point3F d = target - getPosition();
  const F32 dist = d.len();
  d.normalize();
  const F32 s = mSin(angleDeg * M_PI_F / 180.0f) * speed;
  const F32 h = s / BallisticReach;
  // A target at the feet gives no speed at all: the hero just lets go.
  setVelocityFromImpulse(VectorF(2.0f * d.x, 2.0f * d.y, s * h + BallisticDrop * h * h + d.z), dist * strength);
}

// Replaces the velocity instead of adding to it: a target 2 units off at strength 60 scales dir by
// 120 / mass.
void Player::setVelocityFromImpulse(const VectorF& dir, F32 strength) {
  setVelocity(dir * strength / mDataBlock->mass);
}

bool Player::checkDismountPosition(const MatrixF& oldMat, const MatrixF& newMat) {
  // A script may ask this of a player that sits on nothing: then only its own box is set aside.
  ShapeBase* mount = getObjectMount();
  // The ray and the box must not hit the player or his mount. There is no return before the
  // matching enableCollision calls, so both get their collision back.
  disableCollision();
  if (mount)
    mount->disableCollision();

  Container* container = isServerObject() ? &gServerContainer : &gClientContainer;
  const Point3F to = newMat.getPosition();
  RayInfo info;
  bool clear = !container->castRay(oldMat.getPosition(), to, CollisionMoveMask, &info);
  if (clear) {
    // The box is moved but not turned, and is tested only when the path to it was free.
    Box3F box = getObjBox();
    box.minExtents += to;
    box.maxExtents += to;
    EarlyOutPolyList polyList;
    polyList.setBoxPlanes(box);
    container->buildPolyList(box, CollisionMoveMask, &polyList);
    clear = polyList.isEmpty();
  }

  enableCollision();
  if (mount)
    mount->enableCollision();
  return clear;
}

bool Player::checkDismountPoint(const char* oldPosText, const char* posText) {
  Point3F oldPos(0.0f, 0.0f, 0.0f);
  Point3F pos(0.0f, 0.0f, 0.0f);
  // A number missing from the text leaves its coordinate at 0.
  dSscanf(oldPosText, "%g %g %g", &oldPos.x, &oldPos.y, &oldPos.z);
  dSscanf(posText, "%g %g %g", &pos.x, &pos.y, &pos.z);
  MatrixF oldMat;
  oldMat.setPosition(oldPos);
  MatrixF newMat;
  newMat.setPosition(pos);
  return checkDismountPosition(oldMat, newMat);
}
