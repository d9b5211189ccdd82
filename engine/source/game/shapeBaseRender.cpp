// Shape camera and drawing: the third-person camera that backs away from the eye and stops in
// front of static geometry (hiding the shape when it ends too close), and the render submission
// of the shape once per scene state.

#include "console/console.h"
#include "game/gameConnection.h"
#include "sceneGraph/objectTypes.h"
#include "game/shapeBase.h"
#include "gfx/primBuilder.h"
#include "gfx/gfxDevice.h"
#include "platform/profiler.h"
#include "sceneGraph/container.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsShapeInstance.h"

// ---- camera ------------------------------------------------------------------------------------

void ShapeBase::getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) {
  *min = mDataBlock ? mDataBlock->cameraMinDist : 0.0f;
  *max = mDataBlock ? mDataBlock->cameraMaxDist : 0.0f;
  // With no offset and no rotation, getCameraTransform runs its arm straight back along the eye's
  // view direction.
  offset->set(0.0f, 0.0f, 0.0f);
  rot->identity();
}

// Places the eye node, which is relative to the shape, in the world. Without a datablock, a shape
// instance or a valid node index, the object's own render transform serves as the eye.
void ShapeBase::getRenderEyeTransform(MatrixF* mat) {
  const S32 eye = mDataBlock ? mDataBlock->eyeNode : -1;
  if (eye < 0 || !mShapeInstance || eye >= S32(mShapeInstance->mNodeTransforms.size())) {
    *mat = getRenderTransform();
    return;
  }
  mat->mul(getRenderTransform(), mShapeInstance->mNodeTransforms[eye]);
}

void ShapeBase::getCameraTransform(F32* pos, MatrixF* mat) {
  // The server never animates for drawing, so its nodes may be stale.
  if (isServerObject() && mShapeInstance) mShapeInstance->animateNodeSubtrees(true);

  // Zero is first person: the eye transform is the answer, and mFadeVal is left untouched.
  if (*pos == 0.0f) {
    getRenderEyeTransform(mat);
    return;
  }

  F32 min = 0.0f, max = 0.0f;
  Point3F offset;
  MatrixF rot, eye;
  getCameraParameters(&min, &max, &offset, &rot);
  getRenderEyeTransform(&eye);
  // This fixes the camera's orientation. Its position is replaced at the end, once the ray has
  // been cast.
  mat->mul(eye, rot);

  Point3F start;
  const S32 camNode = mDataBlock ? mDataBlock->cameraNode : -1;
  if (camNode >= 0 && mShapeInstance && camNode < S32(mShapeInstance->mNodeTransforms.size())) {
    // The node position is scaled by hand because the render transform is applied without the
    // object's scale.
    Point3F osp = mShapeInstance->mNodeTransforms[camNode].getPosition();
    const Point3F& scale = getScale();
    osp.set(osp.x * scale.x, osp.y * scale.y, osp.z * scale.z);
    getRenderTransform().mulP(osp, &start);
  } else {
    start = getRenderPosition();
  }

  // The arm is the distance range times the position. With min 1, max 5 and a position of 0.5 it
  // is 4 * 0.5 = 2 units, negated to point behind the view direction.
  const VectorF backward = mat->getForwardVector() * (-(max - min) * *pos);
  const Point3F end = start + backward + offset;
  const F32 backLen = backward.len();

  // Without this the ray could hit the shape itself or the object it rides. There must be no
  // return before the matching enableCollision calls below, or both would stay out of collision
  // tests.
  disableCollision();
  if (mMount.object) mMount.object->disableCollision();

  Container* container = isServerObject() ? &gServerContainer : &gClientContainer;
  RayInfo collision;
  Point3F camPos = end;
  if (container->castRay(start, end, StaticObjectType | StaticTSObjectType, &collision)) {
    // Pull in a little along the surface normal; a zero-length arm (min equal to max) needs none.
    const F32 adjust = backLen > 0.0f ? (-mDot(backward, collision.normal) / backLen) * 0.1f : 0.0f;
    const F32 t = collision.t - adjust;
    camPos = t <= 0.0f ? eye.getPosition() : start + offset + backward * t;
  }

  // The arm's length truncated to tenths of a unit: 0.2999 counts as 0.2 and hides the shape.
  const F32 tenths = F32(S32((camPos - start).len() * 10.0f)) / 10.0f;
  // This is a switch, not a gradual fade. prepRenderImage reads it to leave out the mounted
  // images, and prepShapeRender uses it as the visibility of the body.
  mFadeVal = tenths >= CameraNearFadeDist ? 1.0f : 0.0f;

  mat->setPosition(camPos);
  if (mMount.object) mMount.object->enableCollision();
  enableCollision();
}

// ---- rendering ---------------------------------------------------------------------------------

bool ShapeBase::prepRenderImage(SceneState* state, U32 stateKey) {
  PROFILE_SCOPE(ShapeBase_prepRenderImage);
  // An object can be offered more than once for the same scene state. The state is recorded before
  // the other tests, so a repeat leaves here at once and nothing is submitted twice.
  if (!state || isLastState(state, stateKey)) return false;
  setLastState(state, stateKey);

  if (mDamageState == Destroyed && mDataBlock && !mDataBlock->renderWhenDestroyed) return false;

  // The player's own shape (or what it rides) keeps its full detail and ignores the fog.
  GameConnection* conn = GameConnection::getConnectionToServer();
  GameBase* control = conn ? conn->getControlObject() : nullptr;
  ShapeBase* controlShape = dynamic_cast<ShapeBase*>(control);
  // True for the controlled object itself and for what the controlled shape is mounted on. Without
  // a server connection control is null and this is false.
  const bool isControl = control == this || (controlShape && controlShape->getObjectMount() == this);

  SceneGraph* scene = state->getSceneManager();
  const bool debug = scene && scene->isDebugRender();
  const bool special = scene && scene->isReflectPass();
  // In a reflection pass the object is submitted even if the state does not list it as rendered.
  if (!state->isObjectRendered(this) && !special) return false;
  if (gClientSceneGraph) mLastRenderFrame = gClientSceneGraph->getCurrentFrame();

  F32 fogAmount = 0.0f;
  F32 imageDistance = 0.0f;
  if (mShapeInstance) {
    const Point3F camPos = state->getCameraPosition();
    const Point3F renderPos = getRenderPosition();
    F32 dist = (renderPos - camPos).len();
    if (dist < 0.01f) dist = 0.01f;
    fogAmount = state->getHazeAndFog(dist, renderPos.z - camPos.z);
    const Point3F& scale = getScale();
    F32 maxScale = scale.x > scale.y ? scale.x : scale.y;
    if (scale.z > maxScale) maxScale = scale.z;
    // A larger shape counts as nearer: at 20 units with a largest scale of 2 the detail is chosen
    // as for 10. A scale of zero falls back to 1 instead of dividing by zero.
    const F32 invScale = maxScale > 0.0f ? 1.0f / maxScale : 1.0f;
    imageDistance = dist * invScale;
    mShapeInstance->setDetailFromDistance(imageDistance);
    mShapeInstance->animate();
  }

  // A detail of -1 means there is nothing to draw at this distance. That holds for the player's
  // own shape as well; only the fog test is waived for it.
  if ((fogAmount <= 0.99f || isControl) && mShapeInstance && mShapeInstance->getCurrentDetail() != -1) {
    // The player's own weapons keep their finest detail.
    const F32 savedScreenError = tsGlobals().screenError;
    if (isControl)
      tsGlobals().screenError = 0.001f;
    for (U32 i = 0; i < MaxMountedImages; i++) {
      TSShapeInstance* si = mMountedImageList[i].shapeInstance;
      if (!si)
        continue;
      si->setDetailFromDistance(imageDistance);
      // Images disappear as soon as the shape is cloaked at all or less than fully visible, while
      // the body is still drawn with its partial visibility.
      if (mCloakLevel == 0.0f && si->getCurrentDetail() != -1 && mFadeVal == 1.0f)
        prepShapeRender(state, S32(i));
    }
    tsGlobals().screenError = savedScreenError;

    if (mDataBlock && mDataBlock->shadowEnable) {
      RenderInst* ri = gRenderInstManager.allocRenderInstance();
      ri->type = RenderInst::Shadow;
      ri->obj = this;
      ri->objectToWorld = getRenderTransform();
      gRenderInstManager.addInst(ri);
    }
    // A slot of -1 selects the body instead of a mounted image.
    prepShapeRender(state, -1);
    calcImageRetraction();
  }

  // The box stands in for an object without a shape, and for all of them in debug views.
  if (!mShapeInstance || debug) {
    RenderInst* ri = gRenderInstManager.allocRenderInstance();
    ri->type = RenderInst::Object;
    ri->obj = this;
    ri->objectToWorld = getRenderTransform();
    gRenderInstManager.addInst(ri);
  }
  return false;
}

// Adds a mesh instance for the body or for one image and draws it right away. A slot past the last
// one, or one without a shape, leaves si null and submits nothing.
void ShapeBase::prepShapeRender(SceneState* /*state*/, S32 imageSlot) {
  TSShapeInstance* si = nullptr;
  MatrixF mat;
  if (imageSlot < 0) {
    si = mShapeInstance;
    mat = getRenderTransform();
    // Only the body's matrix is scaled here; an image takes its matrix as getRenderImageTransform
    // delivers it.
    mat.scale(getScale());
  } else if (imageSlot < MaxMountedImages) {
    si = mMountedImageList[imageSlot].shapeInstance;
    if (si && si->getCurrentDetail() == -1)
      return;
    getRenderImageTransform(U32(imageSlot), &mat);
  }
  if (!si)
    return;

  RenderInst* ri = gRenderInstManager.allocRenderInstance();
  ri->type = RenderInst::Mesh;
  ri->obj = this;
  ri->objectToWorld = mat;
  ri->sortPoint = mat.getPosition();
  gRenderInstManager.addInst(ri);

  // The fade value shows for this draw only.
  si->setVisibility(mFadeVal);
  si->render(mat, -2, mDynamicCubemap.getPointer());
  si->setVisibility(1.0f);
}

void ShapeBase::renderObject(SceneState* /*state*/, RenderInst* /*ri*/) {
  SceneGraph* scene = gClientSceneGraph;
  // The same condition under which prepRenderImage submits the box. It is tested again so that a
  // call by another route does not draw a box over a normal shape.
  if (mShapeInstance && !(scene && scene->isDebugRender())) return;
  if (!GFX) return;
  GFX->pushWorldMatrix();
  GFX->multWorld(getRenderTransform());
  // The object box's twelve edges as white lines.
  const Point3F& lo = mObjBox.minExtents;
  const Point3F& hi = mObjBox.maxExtents;
  // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i + 4
  // lies directly above corner i. The edge table relies on this for its last four, upright edges.
  const Point3F corner[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                             {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  static const U8 edge[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                 {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // Twelve edges with two vertices each make 24. The count must follow the edge table.
  PrimBuild::begin(GFXLineList, 24);
  PrimBuild::color3i(255, 255, 255);
  for (const auto& e : edge) {
    PrimBuild::vertex3fv(corner[e[0]]);
    PrimBuild::vertex3fv(corner[e[1]]);
  }
  PrimBuild::end();
  GFX->popWorldMatrix();
}

void ShapeBase::updateReflection() {
  // A shape without a dynamic cubemap has nothing to refresh.
  if (GFXCubemap* cubemap = mDynamicCubemap.getPointer())
    cubemap->updateDynamic(getPosition());
}

void ShapeBase::renderCompanion(SceneState* state, RenderInst* ri) {
  // The companion draws with the instance it is handed, not with one of its own.
  if (SceneObject* companion = getCompanion())
    companion->renderObject(state, ri);
}
