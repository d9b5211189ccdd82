#pragma once
// One pass of drawing the scene: where the camera is, how far it sees, the fog, and which
// objects it draws (those whose world box comes within the visible distance of the camera).

#include "math/mColor.h"
#include "math/mPoint3.h"

class SceneGraph;
class SceneObject;

class SceneState {
 public:
  SceneState(SceneGraph* mgr, const Point3F& camPos, F32 visibleDistance, F32 fogDistance,
             const ColorF& fogColor);

  SceneGraph* getSceneManager() const { return mSceneManager; }
  const Point3F& getCameraPosition() const { return mCamPosition; }
  F32 getVisibleDistance() const { return mVisibleDistance; }
  F32 getFogDistance() const { return mFogDistance; }
  const ColorF& getFogColor() const { return mFogColor; }

  // The renders-object test: the world box within the visible distance of the camera.
  bool isObjectRendered(const SceneObject* obj) const;
  // Fog amount 0 (clear) to 1 (hidden) at a distance from the camera: none up to the fog
  // distance, rising linearly to full at the visible distance. deltaZ (height above the camera)
  // does not change it: our fog has no height layers.
  F32 getHazeAndFog(F32 dist, F32 deltaZ) const;

 private:
  SceneGraph* mSceneManager;
  Point3F mCamPosition;
  F32 mVisibleDistance;
  F32 mFogDistance;
  ColorF mFogColor;
};
