/*
 * Decides whether an object is near enough to draw and how much fog covers a point, both measured
 * against the distances given when the pass was set up.
 */
#include "sceneGraph/sceneState.h"

#include "math/mBox.h"
#include "sceneGraph/sceneObject.h"

namespace {
// Distance from p to the nearest point of box (0 inside).
F32 distanceToBox(const Point3F& p, const Box3F& box) {
  Point3F d(0.0f, 0.0f, 0.0f);
  if (p.x < box.minExtents.x) d.x = box.minExtents.x - p.x;
  else if (p.x > box.maxExtents.x) d.x = p.x - box.maxExtents.x;
  if (p.y < box.minExtents.y) d.y = box.minExtents.y - p.y;
  else if (p.y > box.maxExtents.y) d.y = p.y - box.maxExtents.y;
  if (p.z < box.minExtents.z) d.z = box.minExtents.z - p.z;
  else if (p.z > box.maxExtents.z) d.z = p.z - box.maxExtents.z;
  return d.len();
}
}  // namespace

SceneState::SceneState(SceneGraph* mgr, const Point3F& camPos, F32 visibleDistance, F32 fogDistance,
                       const ColorF& fogColor)
    : mSceneManager(mgr),
      mCamPosition(camPos),
      mVisibleDistance(visibleDistance),
      mFogDistance(fogDistance),
      mFogColor(fogColor) {}

bool SceneState::isObjectRendered(const SceneObject* obj) const {
  return obj && distanceToBox(mCamPosition, obj->getRenderWorldBox()) <= mVisibleDistance;
}

F32 SceneState::getHazeAndFog(F32 dist, F32) const {
  if (dist <= mFogDistance)
    return 0.0f;
  // The second test covers a fog distance at or past the visible distance, which would make the
  // divisor below zero or negative.
  if (dist >= mVisibleDistance || mVisibleDistance <= mFogDistance)
    return 1.0f;
  // With fog from 100 to 500, a distance of 200 gives 100 / 400 = 0.25.
  return (dist - mFogDistance) / (mVisibleDistance - mFogDistance);
}
