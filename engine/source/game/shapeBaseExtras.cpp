// Where an AI stands to repair a shape, and what a connection sees while it looks through one.

#include "console/console.h"
#include "game/gameConnection.h"
#include "game/shapeBase.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/tsShapeInstance.h"

// A missing datablock gives node -1, and a failed transform gives the world origin, so a caller
// cannot tell that failure from a node that really sits at (0, 0, 0).
Point3F ShapeBase::getAIRepairPoint() const {
  MatrixF mat;
  const S32 node = mDataBlock ? mDataBlock->mountPointNode[ShapeBaseData::AIRepairNode] : -1;
  return nodeWorldTransform(node, &mat) ? mat.getPosition() : Point3F(0.0f, 0.0f, 0.0f);
}

void ShapeBase::onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) {
  query->camera = this;
  F32 fov = 0.0f;
  GameConnection* gc = dynamic_cast<GameConnection*>(conn);
  // Without a game connection or a camera angle, the query keeps the angle values it came with. A
  // 90 degree view stores 45 degrees, about 0.785 radians, with sine and cosine both near 0.707.
  if (gc && gc->getControlCameraFov(&fov)) {
    // The query holds the half angle.
    query->fov = mDegToRad(fov / 2.0f);
    query->sinFov = mSin(query->fov);
    query->cosFov = mCos(query->fov);
  }
  MatrixF eye;
  getEyeTransform(&eye);
  query->pos = eye.getPosition();
  eye.getColumn(1, &query->orientation);
  query->visibleDistance = gServerSceneGraph ? gServerSceneGraph->getVisibleDistance() : 1000.0f;

  conn->objectInScope(this);
  if (ShapeBase* mount = getObjectMount())
    conn->objectInScope(mount);
  if (SceneGraph* scene = getSceneManager()) {
    scene->scopeScene(query->pos, query->visibleDistance, conn);
    return;
  }
  // Without a scene graph there is no test of position or distance: each scopeable object in the
  // server container goes in scope.
  for (SceneObject* obj : gServerContainer.getObjects())
    if (obj->isScopeable())
      conn->objectInScope(obj);
}
