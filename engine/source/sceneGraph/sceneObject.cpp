/*
 * Keeps a world object's derived data in step with its transform, scale and object box: inverse
 * matrices, world boxes, bounding spheres and its place in the container's bins. Setters store
 * their input, then recompute boxes from it. Field writes before onAdd only fill the raw members
 * and onAdd derives the rest; joining a scene is a separate step through addToScene. The render
 * copies are derived the same way but never touch the bins. The collision and drawing hooks do
 * nothing until a subclass overrides them.
 */
#include "sceneGraph/sceneObject.h"

#include <algorithm>

#include "console/consoleTypes.h"
#include "console/sim/simSet.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneGraph.h"

IMPLEMENT_CONOBJECT(SceneObject);

void (*SceneObject::smReleaseConvexes)(SceneObject* obj) = nullptr;

namespace {
// The world box of an object box under a scale and a transform; also its bounding sphere.
void computeWorldBox(const Box3F& objBox, const Point3F& scale, const MatrixF& xform, Box3F* box,
                     SphereF* sphere) {
  // The scale is applied in object space, before the transform. An axis of -0.5..0.5 with scale -2
  // gives corners 1 and -1, which min and max below put back as -1..1.
  Point3F a = objBox.minExtents;
  Point3F b = objBox.maxExtents;
  a.convolve(scale);
  b.convolve(scale);
  // A negative scale component swaps that axis' corners.
  Box3F scaled(Point3F(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
               Point3F(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
  xform.mul(scaled);
  *box = scaled;
  // The sphere encloses the world box, not the object box: its radius is half that box's diagonal,
  // about 0.87 for an unrotated unit cube.
  sphere->center = scaled.getCenter();
  sphere->radius = (scaled.maxExtents - sphere->center).len();
}

MatrixF inverseOf(const MatrixF& mat) {
  // fullInverse works in place, so it runs on a copy.
  MatrixF inv = mat;
  inv.fullInverse();
  return inv;
}
}  // namespace

SceneObject::SceneObject() {
  computeWorldBox(mObjBox, mObjScale, mObjToWorld, &mWorldBox, &mWorldSphere);
  mRenderWorldBox = mWorldBox;
  mRenderWorldSphere = mWorldSphere;
}

SceneObject::~SceneObject() {
  // Covers an object destroyed while still filed, which would leave the container a dangling
  // pointer.
  if (mContainer)
    mContainer->removeObject(this);
  if (mConvexList && smReleaseConvexes)
    smReleaseConvexes(this);
}

void SceneObject::initPersistFields() {
  Parent::initPersistFields();
  addGroup("Transform");
  // Position and rotation are two views of one matrix, so each setter must leave the other's part
  // alone.
  addProtectedField("position", TypeMatrixPosition, Offset(mObjToWorld, SceneObject), &setPositionField);
  addProtectedField("rotation", TypeMatrixRotation, Offset(mObjToWorld, SceneObject), &setRotationField);
  addProtectedField("scale", TypePoint3F, Offset(mObjScale, SceneObject), &setScaleField);
  endGroup("Transform");
}

// Before the object is added the fields store what they are given (onAdd takes it from there);
// afterwards a write goes through setTransform / setScale, so the boxes and bins follow.
bool SceneObject::setPositionField(ConsoleObject* obj, const char* data) {
  auto* object = static_cast<SceneObject*>(obj);
  if (!object->isProperlyAdded())
    return true;
  // Starting from a copy of the current matrix keeps the rotation, and the member itself changes
  // only in setTransform. Returning false tells the console that the value is already stored.
  MatrixF mat = object->mObjToWorld;
  Con::setData(TypeMatrixPosition, &mat, 0, data);
  object->setTransform(mat);
  return false;
}

bool SceneObject::setRotationField(ConsoleObject* obj, const char* data) {
  auto* object = static_cast<SceneObject*>(obj);
  if (!object->isProperlyAdded())
    return true;
  MatrixF mat = object->mObjToWorld;
  Con::setData(TypeMatrixRotation, &mat, 0, data);
  object->setTransform(mat);
  return false;
}

bool SceneObject::setScaleField(ConsoleObject* obj, const char* data) {
  auto* object = static_cast<SceneObject*>(obj);
  if (!object->isProperlyAdded())
    return true;
  Point3F scale = object->mObjScale;
  Con::setData(TypePoint3F, &scale, 0, data);
  object->setScale(scale);
  return false;
}

bool SceneObject::onAdd() {
  if (!Parent::onAdd())
    return false;
  // The fields wrote the transform and scale directly: derive the rest from them.
  mWorldToObj = inverseOf(mObjToWorld);
  resetWorldBox();
  // This call is virtual, so a subclass's override sees the first render transform, unlike the
  // qualified call in setTransform.
  setRenderTransform(mObjToWorld);
  return true;
}

void SceneObject::onRemove() {
  removeFromScene();
  if (mConvexList && smReleaseConvexes)
    smReleaseConvexes(this);
  Parent::onRemove();
}

// ---- transforms ----------------------------------------------------------------------------

void SceneObject::setTransform(const MatrixF& mat) {
  mObjToWorld = mat;
  mWorldToObj = inverseOf(mat);
  resetWorldBox();
  // Objects that nothing interpolates are drawn where they are; an interpolating class rewrites
  // the render transform every frame anyway.
  SceneObject::setRenderTransform(mat);
}

void SceneObject::setRenderTransform(const MatrixF& mat) {
  mRenderObjToWorld = mat;
  mRenderWorldToObj = inverseOf(mat);
  resetRenderWorldBox();
}

void SceneObject::setScale(const Point3F& scale) {
  mObjScale = scale;
  // Both boxes depend on the scale; the matrices do not hold it, so their inverses stay valid.
  resetWorldBox();
  resetRenderWorldBox();
}

// ---- boxes ---------------------------------------------------------------------------------

void SceneObject::setObjBox(const Box3F& box) {
  mObjBox = box;
  resetWorldBox();
}

void SceneObject::resetWorldBox() {
  computeWorldBox(mObjBox, mObjScale, mObjToWorld, &mWorldBox, &mWorldSphere);
  // The bins are chosen by the world box, so a filed object is re-filed whenever that box is
  // recomputed.
  if (mContainer)
    mContainer->checkBins(this);
}

void SceneObject::resetRenderWorldBox() {
  computeWorldBox(mObjBox, mObjScale, mRenderObjToWorld, &mRenderWorldBox, &mRenderWorldSphere);
}

// ---- scene membership ----------------------------------------------------------------------

bool SceneObject::addToScene() {
  if (mSceneManager)
    return false;
  // The half is picked here, so whether the object is a ghost must be settled before this call.
  SceneGraph* scene = isClientObject() ? gClientSceneGraph : gServerSceneGraph;
  return scene && scene->addObjectToScene(this);
}

void SceneObject::removeFromScene() {
  if (mSceneManager)
    mSceneManager->removeObjectFromScene(this);
}

// ---- collision -----------------------------------------------------------------------------

bool SceneObject::castRay(const Point3F&, const Point3F&, RayInfo*) { return false; }

bool SceneObject::buildPolyList(AbstractPolyList*, const Box3F&, const SphereF&) { return false; }

void SceneObject::buildConvex(const Box3F&, Convex*) {}

bool SceneObject::displaceObject(const Point3F&) { return false; }

void SceneObject::disableCollision() { ++mCollisionCount; }

void SceneObject::enableCollision() {
  // The count stops at 0: a surplus enable would otherwise make it -1, which isCollisionEnabled
  // reads as disabled.
  if (mCollisionCount > 0)
    --mCollisionCount;
}

// ---- rendering -----------------------------------------------------------------------------

bool SceneObject::prepRenderImage(SceneState*, U32) { return false; }

void SceneObject::renderObject(SceneState*, RenderInst*) {}

// ---- reflections ---------------------------------------------------------------------------

void SceneObject::updateReflections(SimSet* set) {
  if (!set)
    return;
  // Members that are not scene objects fail the cast and are skipped.
  for (SimSetIterator it(set); !it.isEnd(); ++it)
    if (SceneObject* obj = dynamic_cast<SceneObject*>(*it))
      obj->updateReflection();
}
