// Shape script methods that need no mounted images: the AI repair point and setting the velocity.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/gameConnection.h"
#include "game/shapeBase.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/tsShapeInstance.h"

Point3F ShapeBase::getAIRepairPoint() const {
  if (!mDataBlock || !mShapeInstance)
    return Point3F(0.0f, 0.0f, 0.0f);
  const S32 node = mDataBlock->mountPointNode[ShapeBaseData::AIRepairNode];
  if (node < 0 || node >= S32(mShapeInstance->mNodeTransforms.size()))
    return Point3F(0.0f, 0.0f, 0.0f);
  // The node's offset follows the object's scale before the object's transform places it.
  const Point3F local = mShapeInstance->mNodeTransforms[node].getPosition();
  const Point3F& scale = getScale();
  Point3F world(local.x * scale.x, local.y * scale.y, local.z * scale.z);
  getTransform().mulP(world);
  return world;
}

void ShapeBase::onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) {
  query->camera = this;
  F32 fov = 0.0f;
  GameConnection* gc = dynamic_cast<GameConnection*>(conn);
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
  for (SceneObject* obj : gServerContainer.getObjects())
    if (obj->isScopeable())
      conn->objectInScope(obj);
}

ConsoleMethod(ShapeBase, getAIRepairPoint, const char*, 2, 2,
              "Get the position at which the AI should stand to repair things.") {
  const Point3F pos = object->getAIRepairPoint();
  char* buf = Con::getReturnBuffer(100);
  dSprintf(buf, 100, "%g %g %g", pos.x, pos.y, pos.z);
  return buf;
}

ConsoleMethod(ShapeBase, setVelocity, bool, 3, 3, "(Vector3F vel)") {
  // Missing numbers are taken as 0.
  VectorF vel(0.0f, 0.0f, 0.0f);
  dSscanf(argv[2], "%g %g %g", &vel.x, &vel.y, &vel.z);
  object->setVelocity(vel);
  return true;
}
