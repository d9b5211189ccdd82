#pragma once
// The scene of one half: its container, how far its camera sees, its fog, the display target
// size, the frame counter, and the two jobs done with it: scoping what a connection's camera
// sees (server) and drawing a frame (client).

#include <vector>

#include "console/sim/sim.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class Container;
class NetConnection;
class SceneObject;

class SceneGraph {
 public:
  SceneGraph(bool isClient, Container* container);

  bool isClient() const { return mIsClient; }
  Container* getContainer() const { return mContainer; }

  // Files obj in this scene's container; false when it already is in a scene.
  bool addObjectToScene(SceneObject* obj);
  void removeObjectFromScene(SceneObject* obj);

  // ---- view ------------------------------------------------------------------------------------
  F32 getVisibleDistance() const { return mVisibleDistance; }
  void setVisibleDistance(F32 dist) { mVisibleDistance = dist; }
  F32 getFogDistance() const { return mFogDistance; }
  void setFogDistance(F32 dist) { mFogDistance = dist; }
  const ColorF& getFogColor() const { return mFogColor; }
  void setFogColor(const ColorF& color) { mFogColor = color; }
  // Width and height of the view being drawn.
  void setDisplayTargetResolution(const Point2I& size) { mDisplayTargetResolution = size; }
  const Point2I& getDisplayTargetResolution() const { return mDisplayTargetResolution; }
  // The camera renderScene draws from (camera to world).
  void setCameraTransform(const MatrixF& mat) { mCameraTransform = mat; }
  const MatrixF& getCameraTransform() const { return mCameraTransform; }

  // ---- flags -----------------------------------------------------------------------------------
  // Debug rendering: objects draw their boxes and add debug render instances.
  bool isDebugRender() const { return mDebugRender; }
  void setDebugRender(bool on) { mDebugRender = on; }
  // Set for special passes (reflections) in which objects draw whatever the state's test says.
  bool isReflectPass() const { return mReflectPass; }
  void setReflectPass(bool on) { mReflectPass = on; }

  // ---- frames ----------------------------------------------------------------------------------
  // Counts renderScene calls; objects note it to know they were drawn this frame.
  U32 getCurrentFrame() const { return mFrame; }
  // One frame: a SceneState from the camera, prepRenderImage on every object of the mask (-1 is
  // every type) in the order they entered the container, then the render queue drawn.
  void renderScene(U32 objectMask);

  // ---- scoping ---------------------------------------------------------------------------------
  // Puts in scope of conn every scopeable object of this scene whose world box comes within
  // visibleDistance of pos. Our world is one outdoor zone, so that is the whole zone walk.
  void scopeScene(const Point3F& pos, F32 visibleDistance, NetConnection* conn);
  // The objects the last scopeScene put in scope, in order.
  const std::vector<SimObjectId>& getLastScoped() const { return mLastScoped; }
  // The objects the last renderScene asked to prepare, in order.
  const std::vector<SimObjectId>& getLastPrepared() const { return mLastPrepared; }

  // Back to the start-up state (view defaults, flags off, frame 0, records empty).
  void reset();
  // Resets both scene graphs, both containers, the render queue and the light manager.
  static void resetAll();

 private:
  bool mIsClient;
  Container* mContainer;
  F32 mVisibleDistance = 500.0f;
  F32 mFogDistance = 250.0f;
  ColorF mFogColor;
  Point2I mDisplayTargetResolution;
  MatrixF mCameraTransform;
  bool mDebugRender = false;
  bool mReflectPass = false;
  U32 mFrame = 0;
  U32 mStateKey = 0;
  std::vector<SimObjectId> mLastScoped;
  std::vector<SimObjectId> mLastPrepared;
};

extern SceneGraph* gServerSceneGraph;
extern SceneGraph* gClientSceneGraph;
