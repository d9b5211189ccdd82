// The hero's ladders and pipes: the mount from a ray toward the contact, where he is placed on
// the ladder or pipe, and the check each move of whether he still holds on, has reached the
// top (climbing over a ladder's) or is blocked at a pipe's end.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "math/mMathFn.h"

namespace {
bool is(const char* text, const char* word) { return !dStrcmp(text, word); }

struct Ends {
  Point3F foot;     // node1
  Point3F far;      // node2
  Point3F origin;
  F32 footDistance;
  F32 farDistance;
  // Level, from the foot node toward the origin.
  VectorF along;
};

Ends endsOf(SceneObject* obj, const Point3F& pos) {
  Ends e;
  e.foot = Player::nodePosition(obj, "node1");
  e.far = Player::nodePosition(obj, "node2");
  e.origin = obj->getTransform().getPosition();
  e.footDistance = (pos - e.foot).len();
  e.farDistance = (pos - e.far).len();
  e.along.set(e.origin.x - e.foot.x, e.origin.y - e.foot.y, 0.0f);
  return e;
}
}  // namespace

bool Player::climbLadders(SceneObject* contact, U32 rayMask) {
  Variables& v = variables();
  const Point3F pos = getPosition();
  const Point3F origin = contact->getTransform().getPosition();
  const char* name = dataBlockName(contact);
  // Ladders on vehicles are left alone once the hero is up there.
  if ((is(name, "bTruckladder") || is(name, "busLadder")) && pos.z > origin.z)
    v.interact = false;

  SceneObject* hit = nullptr;
  if (castSceneryRay(pos, origin, rayMask, &hit) && v.interact && !mFlags.onLadder && !mFlags.onPipe) {
    const char* type = sceneryType(hit);
    SimObjectPtr<SceneObject> climbed(hit);
    Con::executef(1, "resetplayercontrols");
    if (!climbed)
      return true;
    if (is(type, "Ladder") || is(type, "AngledLadder"))
      return mountLadder(hit, type);
    if (is(type, "Pipe"))
      mountPipe(hit, type);
    return true;
  }
  if (mFlags.onLadder)
    checkLadderTop(rayMask);
  else if (mFlags.onPipe)
    checkPipeTop(rayMask);
  return true;
}

bool Player::mountLadder(SceneObject* ladder, const char* type) {
  const bool angled = is(type, "AngledLadder");
  shared().onAngledLadder = angled;
  Ends e = endsOf(ladder, getPosition());
  setActionThread(ClimbIdleAnim, true, false, false, false, false);
  if (e.footDistance < e.farDistance) {
    placeFacing(Point3F(e.foot.x, e.foot.y, e.foot.z + 0.75f), e.along);
  } else if (angled) {
    placeFacing(Point3F(e.origin.x, e.origin.y, e.origin.z + 0.75f), e.along);
  } else {
    e.along.normalize();
    const F32 height = mFabs(mFabs(e.far.z) - mFabs(e.origin.z));
    // Too short to take from the top: this move's search ends here.
    if (height < 2.0f)
      return false;
    placeFacing(Point3F(e.foot.x + 0.15f * e.along.x, e.foot.y + 0.15f * e.along.y, e.origin.z + 0.8f * height),
                e.along);
  }
  mHead.z = 0.0f;
  setVelocity(VectorF(0.0f, 0.0f, 0.0f));
  startClimbScript(type, "climbcontrols");
  holdOnly(&PlayerMovementFlags::onLadder);
  return true;
}

void Player::mountPipe(SceneObject* pipe, const char* type) {
  const Ends e = endsOf(pipe, getPosition());
  setActionThread(PipeIdleClimbAnim, true, false, false, false, false);
  if (e.footDistance < e.farDistance)
    placeFacing(Point3F(e.foot.x - 0.1f * e.along.x, e.foot.y - 0.1f * e.along.y, e.foot.z), e.along);
  else
    placeFacing(e.far, e.along);
  mHead.z = 0.0f;
  setVelocity(VectorF(0.0f, 1.0f, 0.0f));
  startClimbScript(type, "climbcontrols");
  holdOnly(&PlayerMovementFlags::onPipe);
}

void Player::checkLadderTop(U32 rayMask) {
  const Point3F pos = getPosition();
  const VectorF forward = getTransform().getForwardVector();
  const Point3F head = pos + Point3F(0.0f, 0.0f, 1.5f);
  if (castSceneryRay(head, head + forward * 2.0f, rayMask, nullptr)) {
    if (castSceneryRay(head, head + forward * 0.1f - Point3F(0.0f, 0.0f, 2.5f), rayMask, nullptr)) {
      holdOnly(&PlayerMovementFlags::onLadder);
      setModeSpeeds(1.0f, 1.0f);
      return;
    }
    // The ladder ended below him.
    mFlags.onLadder = false;
    restoreRunSpeeds();
    endClimbScript();
    return;
  }
  // His head is above the top: over it he goes.
  VectorF ahead = forward;
  ahead.normalize();
  MatrixF mat = getTransform();
  mat.setPosition(pos + ahead * 0.75f + Point3F(0.0f, 0.0f, 2.0f));
  setTransform(mat);
  mFlags.onLadder = false;
  restoreRunSpeeds();
  endClimbScript();
  setActionThread(OnEndOfClimbAnim, true, false, true, false, false);
}

void Player::checkPipeTop(U32 rayMask) {
  const Point3F head = getPosition() + Point3F(0.0f, 0.0f, 2.0f);
  const VectorF forward = getTransform().getForwardVector();
  if (castSceneryRay(head, head + forward * 2.0f, rayMask, nullptr)) {
    if (castSceneryRay(head, head + forward * 0.1f - Point3F(0.0f, 0.0f, 2.5f), rayMask, nullptr)) {
      holdOnly(&PlayerMovementFlags::onPipe);
      setModeSpeeds(1.0f, 1.0f);
      return;
    }
    mFlags.onPipe = false;
    restoreRunSpeeds();
    endClimbScript();
    return;
  }
  // At the pipe's end he hangs on and the scripts hold him back.
  setModeSpeeds(1.0f, 1.0f);
  Con::executef(1, "blockforward");
}
