/*
 * Keeps one scene per half, server and client, each tied to its own container. Membership is held
 * on both sides: the container files the object, and the object notes its scene once the container
 * has accepted it. A frame gathers render requests from the container's objects, then has the
 * shared render queue draw them. Scoping walks the same objects and reports the near ones to a
 * connection.
 */
#include "sceneGraph/sceneGraph.h"

#include "sceneGraph/container.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/sgLightManager.h"
#include "sim/netConnection.h"

namespace {
SceneGraph serverScene(false, &gServerContainer);
SceneGraph clientScene(true, &gClientContainer);

// Clamps p into the box and measures to that nearest point: 0 inside, and 5 for p.x = 15 against a
// box ending at x = 10 when y and z are inside.
F32 distanceToBox(const Point3F& p, const Box3F& box) {
  Point3F c = p;
  c.setMax(box.minExtents);
  c.setMin(box.maxExtents);
  return (c - p).len();
}
}  // namespace

SceneGraph* gServerSceneGraph = &serverScene;
SceneGraph* gClientSceneGraph = &clientScene;

SceneGraph::SceneGraph(bool isClient, Container* container) : mIsClient(isClient), mContainer(container) {}

bool SceneGraph::addObjectToScene(SceneObject* obj) {
  if (!obj || obj->mSceneManager || !mContainer->addObject(obj))
    return false;
  obj->mSceneManager = this;
  return true;
}

void SceneGraph::removeObjectFromScene(SceneObject* obj) {
  if (!obj || obj->mSceneManager != this)
    return;
  mContainer->removeObject(obj);
  obj->mSceneManager = nullptr;
}

void SceneGraph::renderScene(U32 objectMask) {
  ++mFrame;
  // The state is a local that may land at the same address every frame; the new key lets
  // isLastState tell frames apart.
  ++mStateKey;
  SceneState state(this, mCameraTransform.getPosition(), mVisibleDistance, mFogDistance, mFogColor);
  gRenderInstManager.clear();
  mLastPrepared.clear();
  // Held by self-clearing pointers: preparing one object may delete another.
  std::vector<SimObjectPtr<SceneObject>> objects(mContainer->getObjects().begin(),
                                                 mContainer->getObjects().end());
  for (auto& ptr : objects) {
    SceneObject* obj = ptr.getObject();
    // An earlier prepRenderImage may have deleted this object or taken it out of the scene.
    if (!obj || obj->mSceneManager != this)
      continue;
    // With all bits set the test is skipped, so even an object whose type mask is 0 is prepared.
    if (objectMask != 0xFFFFFFFFu && !(obj->getTypeMask() & objectMask))
      continue;
    mLastPrepared.push_back(obj->getId());
    obj->prepRenderImage(&state, mStateKey);
  }
  gRenderInstManager.render(&state);
}

void SceneGraph::scopeScene(const Point3F& pos, F32 visibleDistance, NetConnection* conn) {
  mLastScoped.clear();
  if (!conn)
    return;
  for (SceneObject* obj : mContainer->getObjects()) {
    if (!obj->isScopeable() || distanceToBox(pos, obj->getWorldBox()) > visibleDistance)
      continue;
    mLastScoped.push_back(obj->getId());
    conn->objectInScope(obj);
  }
}

void SceneGraph::reset() {
  mVisibleDistance = 500.0f;
  mFogDistance = 250.0f;
  mFogColor = ColorF();
  mDisplayTargetResolution = Point2I();
  mCameraTransform = MatrixF();
  mDebugRender = false;
  mReflectPass = false;
  mFrame = 0;
  mStateKey = 0;
  mLastScoped.clear();
  mLastPrepared.clear();
}

void SceneGraph::resetAll() {
  gServerSceneGraph->reset();
  gClientSceneGraph->reset();
  gServerContainer.reset();
  gClientContainer.reset();
  gRenderInstManager.reset();
  sgLightManager::reset();
}
