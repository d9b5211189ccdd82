// The hero's planks and ledges, found straight under him: the slow walk along a plank, and the
// shuffle along a ledge, on which he turns a little each move to put his back to it.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/player.h"
#include "math/mMathFn.h"

namespace {
// The hero keeps turning on a ledge until every component of his facing is this close.
constexpr F32 LedgeFacingTolerance = 0.0001f;
constexpr F32 LedgeTurnFraction = 0.05f;

bool facesAway(const VectorF& a, const VectorF& b) {
  return mFabs(a.x - b.x) < LedgeFacingTolerance && mFabs(a.y - b.y) < LedgeFacingTolerance &&
         mFabs(a.z - b.z) < LedgeFacingTolerance;
}
}  // namespace

void Player::walkPlanks(U32 rayMask) {
  const Point3F pos = getPosition();
  SceneObject* hit = nullptr;
  if (!castSceneryRay(pos, pos - Point3F(0.0f, 0.0f, 2.0f), rayMask, &hit)) {
    mFlags.onPlank = mFlags.onLedge = false;
    restoreRunSpeeds();
    return;
  }
  const char* type = sceneryType(hit);
  if (!dStrcmp(type, "Plank")) {
    if (!mFlags.onPlank)
      Con::executef(1, "plankcontrols");
    holdOnly(&PlayerMovementFlags::onPlank);
    setModeSpeeds(0.6f, 0.6f);
  } else if (!dStrcmp(type, "Skirt")) {
    const VectorF wanted = -hit->getTransform().getForwardVector();
    if (!mFlags.onLedge) {
      mHead.z = 0.0f;
      Con::executef(1, "ledgecontrols");
      Con::executef(1, "resetplayercontrols");
    }
    const VectorF forward = getTransform().getForwardVector();
    if (!facesAway(forward, wanted)) {
      MatrixF mat = getTransform();
      mat.setColumn(1, forward + (wanted - forward) * LedgeTurnFraction);
      setTransform(mat);
    }
    holdOnly(&PlayerMovementFlags::onLedge);
    setModeSpeeds(0.8f, 0.8f);
    mDataBlock->maxSideSpeed = 0.6f;
  }
}
