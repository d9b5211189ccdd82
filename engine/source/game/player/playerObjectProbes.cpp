// The hero's part of the contact search: the probes that tell the scripts what scenery is near,
// the time-out that drops a climb once nothing climbable is seen, the helpers the ladder, plank
// and rope sections share, and the operations behind GetFrontObject and ResetPlatforms.

#include <cmath>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"

namespace {
Player::InteractionState sInteraction;

// A climb with no climbable seen for longer than this ends at the next plain contact.
constexpr SimTime ClimbTimeOutMs = 500;

bool is(const char* text, const char* word) { return !dStrcmp(text, word); }

const char* categoryOf(SceneObject* obj) {
  GameBase* game = dynamic_cast<GameBase*>(obj);
  GameBaseData* data = game ? game->getDataBlock() : nullptr;
  return (data && data->category) ? data->category : "";
}

bool isVehicleLadder(const char* name) { return is(name, "bTruckladder") || is(name, "busLadder"); }
}  // namespace

Player::InteractionState& Player::interaction() { return sInteraction; }

// The probes, then the ladder, plank and rope sections; a straight ladder too short to mount from
// its top ends the whole search.
bool Player::findHeroInteractions(SceneObject* contact, U32 mask) {
  if (!isHero())
    return true;
  // The scripts called on the way may delete the contact.
  SimObjectPtr<SceneObject> alive(contact);
  if (!(mTypeMask & AIObjectType))
    probeScenery(contact, mask);
  if (alive && (mask & LadderSceneryMask) && !climbLadders(contact, mask & LadderSceneryMask))
    return false;
  if (alive && (mask & PlankSceneryMask))
    walkPlanks(mask & PlankSceneryMask);
  if (alive && (mask & RopeSceneryMask))
    climbRopes(contact, mask & RopeSceneryMask);
  return true;
}

void Player::probeScenery(SceneObject* contact, U32 mask) {
  Variables& v = variables();
  const Point3F pos = getPosition();
  const Point3F target = contact->getTransform().getPosition();
  // Ladders on vehicles are offered only from below.
  const bool offered = !isVehicleLadder(dataBlockName(contact)) || pos.z < target.z;
  if (mask & StaticShapeObjectType) {
    const char* category = categoryOf(contact);
    if (is(category, "Interactive")) {
      const MatrixF& render = getRenderTransform();
      const Point3F start = render.getPosition() + Point3F(0.0f, 0.0f, 0.2f);
      if (castSceneryRay(start, start + render.getForwardVector(), StaticShapeObjectType, nullptr))
        Con::executef(1, "interactiveobj");
    }
    Con::executef(1, is(category, "PlatformObjects") ? "platformobj" : "noplatform");
  }
  if (!(mask & AnySceneryMask)) {
    v.platformObj = false;
    if (onAnyScenery())
      applyClimbTimeOut();
    return;
  }

  auto seen = [&v]() {
    v.platformObj = true;
    sInteraction.lastClimbableContactTime = Sim::getCurrentTime();
  };
  SceneObject* hit = nullptr;
  if (castSceneryRay(pos, target, mask & LadderSceneryMask, &hit)) {
    const char* type = sceneryType(hit);
    if (is(type, "Ladder") || is(type, "AngledLadder") || is(type, "Pipe")) {
      seen();
      if (!mFlags.onLadder && !mFlags.onPipe && offered)
        Con::executef(1, "touseplatform");
    }
  }
  if (castSceneryRay(pos, target, mask & PlankSceneryMask, &hit)) {
    const char* type = sceneryType(hit);
    if (is(type, "Plank") || is(type, "Skirt"))
      seen();
  }
  if (castSceneryRay(pos, target, mask & RopeSceneryMask, &hit) && is(sceneryType(hit), "Rope")) {
    seen();
    // The rope is taken from its node2 end.
    if ((pos - nodePosition(hit, "node1")).len() > (pos - nodePosition(hit, "node2")).len() && !mFlags.onRope)
      Con::executef(1, "touseplatform");
  }
}

void Player::applyClimbTimeOut() {
  const SimTime elapsed = Sim::getCurrentTime() - sInteraction.lastClimbableContactTime;
  // The jump is read as the last move left it: the copy of this move's trigger comes later.
  if (elapsed <= ClimbTimeOutMs && !mJumpTriggerHeld)
    return;
  mFlags.onLadder = mFlags.onPipe = mFlags.onPlank = mFlags.onLedge = mFlags.onRope = false;
  endClimbScript();
}

S32 Player::getFrontObject() {
  const MatrixF& render = getRenderTransform();
  const Point3F start = render.getPosition();
  RayInfo info;
  disableCollision();
  const bool hit = gServerContainer.castRay(start, start + render.getForwardVector(),
                                            ShapeBaseObjectType | StaticShapeObjectType | StaticTSObjectType, &info);
  enableCollision();
  return hit ? S32(info.object->getId()) : 0;
}

void Player::resetPlatforms() {
  mFlags.onLadder = mFlags.onPipe = mFlags.onPlank = mFlags.onLedge = mFlags.onRope = false;
  Variables& v = variables();
  v.specialMoves = v.ledgeMoves = v.specialRopeWalk = false;
  setVelocity(VectorF(0.0f, -2.0f, 2.0f));
  setActionThread(FallAnim, true, false, true, false, false);
}

// ---- shared by the sections --------------------------------------------------------------------

void Player::holdOnly(bool PlayerMovementFlags::*flag) {
  mFlags.onLadder = mFlags.onPipe = mFlags.onPlank = mFlags.onLedge = mFlags.onRope = false;
  mFlags.*flag = true;
}

bool Player::onAnyScenery() const {
  return mFlags.onLadder || mFlags.onPipe || mFlags.onPlank || mFlags.onLedge || mFlags.onRope;
}

void Player::restoreRunSpeeds() {
  setModeSpeeds(2.62f, 4.0f);
  mDataBlock->maxSideSpeed = 3.5f;
}

void Player::placeFacing(const Point3F& pos, const VectorF& forward) {
  MatrixF mat = getTransform();
  mat.setColumn(1, forward);
  mat.setPosition(pos);
  setTransform(mat);
}

void Player::startClimbScript(const char* type, const char* controls) {
  Con::executeMethod2(mDataBlock, "onStartClimb", getIdString(), type);
  Con::executef(1, controls);
}

void Player::endClimbScript() { Con::executeMethod1(mDataBlock, "onEndClimb", getIdString()); }

bool Player::castSceneryRay(const Point3F& start, const Point3F& end, U32 mask, SceneObject** hit) {
  RayInfo info;
  if (!mask || !gClientContainer.castRayAllObjects(start, end, mask, &info))
    return false;
  if (hit)
    *hit = info.object;
  return true;
}

const char* Player::sceneryType(SceneObject* obj) {
  ShapeBase* shape = dynamic_cast<ShapeBase*>(obj);
  ShapeBaseData* data = shape ? shape->getShapeData() : nullptr;
  return (data && data->objectType) ? data->objectType : "";
}

const char* Player::dataBlockName(SceneObject* obj) {
  GameBase* game = dynamic_cast<GameBase*>(obj);
  const char* name = (game && game->getDataBlock()) ? game->getDataBlock()->getName() : nullptr;
  return name ? name : "";
}

Point3F Player::nodePosition(SceneObject* obj, const char* node) {
  MatrixF mat;
  if (ShapeBase* shape = dynamic_cast<ShapeBase*>(obj))
    shape->getNodeWorldTransform(node, &mat);
  return mat.getPosition();
}
