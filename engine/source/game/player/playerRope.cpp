// The hero's ropes: the grab at the node2 end, the ride toward node1 that keeps him on the rope
// and lets him off at the far end (with a jump on the overhead ropes), and the push that keeps him
// from standing on a rope he may not take.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "sceneGraph/container.h"

namespace {
bool isRope(SceneObject* obj) { return obj && !dStrcmp(Player::sceneryType(obj), "Rope"); }

// The overhead ropes, known by their datablocks' exact names.
bool isOverheadRope(const char* name) { return !dStrcmp(name, "bOHrope_A") || !dStrcmp(name, "bOHRope_B"); }
}  // namespace

void Player::climbRopes(SceneObject* contact, U32 rayMask) {
  const Point3F pos = getPosition();
  SceneObject* hit = nullptr;
  if (castSceneryRay(pos, contact->getTransform().getPosition(), rayMask, &hit) && variables().interact &&
      !mFlags.onRope) {
    SimObjectPtr<SceneObject> rope(hit);
    Con::executef(1, "resetplayercontrols");
    if (rope && isRope(rope))
      grabRope(rope);
    return;
  }
  if (mFlags.onRope) {
    rideRope(rayMask);
    return;
  }
  if (castSceneryRay(pos, pos - Point3F(0.0f, 0.0f, 3.0f), rayMask, &hit) && isRope(hit))
    setVelocity(VectorF(-2.0f, 0.0f, 1.0f));
}

void Player::grabRope(SceneObject* rope) {
  const Point3F pos = getPosition();
  const Point3F near = nodePosition(rope, "node1");
  const Point3F far = nodePosition(rope, "node2");
  // Taken from the node2 end only.
  if (!((pos - near).len() > (pos - far).len()))
    return;
  mFlags.onRope = true;
  setModeSpeeds(1.2f, 1.2f);
  setVelocity(VectorF(0.0f, 0.0f, 0.0f));
  placeFacing(far + Point3F(0.0f, 0.0f, 0.5f), near - far);
  startClimbScript("Rope", "ropecontrols");
  interaction().ropeSlideStopped = false;
}

void Player::rideRope(U32 rayMask) {
  const Point3F pos = getPosition();
  RayInfo info;
  // Another shape under him, whatever its nodes, is not the rope he rides.
  if (!gClientContainer.castRay(pos, pos - Point3F(0.0f, 0.0f, 2.0f), rayMask, &info) || !isRope(info.object))
    return;
  SceneObject* rope = info.object;
  const Point3F node1 = nodePosition(rope, "node1");
  const Point3F node2 = nodePosition(rope, "node2");
  const Point3F origin = rope->getTransform().getPosition();
  MatrixF render = getRenderTransform();
  const Point3F at = render.getPosition();
  const VectorF facing = render.getForwardVector();
  const bool overhead = isOverheadRope(dataBlockName(rope));
  InteractionState& state = interaction();
  auto letGo = [this]() {
    mFlags.onRope = false;
    restoreRunSpeeds();
    setActionThread(OnEndOfClimbAnim, true, false, true, false, false);
    endClimbScript();
  };

  if ((at - node1).len() < (at - node2).len()) {
    const F32 out = (at - origin).len();
    const F32 reach = (node1 - origin).len();
    if (overhead && out >= reach - 1.0f) {
      state.ropeSlideStopped = true;
      setVelocity(VectorF(0.0f, 0.0f, 0.0f));
      Con::executef(1, "blockmoves");
      Con::executef(1, "Ropeunmount");
      // Without leave to jump he hangs at the end.
      if (!variables().interact)
        return;
      render.setPosition(at + facing * 3.5f - Point3F(0.0f, 0.0f, 0.75f));
      setTransform(render);
      setVelocity(VectorF(0.0f, 1.0f, 7.0f));
      letGo();
      return;
    }
    if (out > reach + 1.0f) {
      state.ropeSlideStopped = true;
      render.setPosition(at + facing * 3.0f);
      setTransform(render);
      letGo();
      return;
    }
  }
  if (overhead) {
    render.setColumn(1, node1 - at);
    setTransform(render);
  }
  holdOnly(&PlayerMovementFlags::onRope);
  setModeSpeeds(1.2f, 1.2f);
}
