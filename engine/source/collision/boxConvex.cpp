/*
 * Presents a scene object's box as a collision volume. Only the object-space centre and half
 * extents are stored; bounds, polygons and support points are worked out on each call from the
 * object's current transform and scale, so a moved object needs no update here. Without an object,
 * the box is taken as already in world space.
 */
#include "collision/boxConvex.h"

#include "collision/abstractPolyList.h"
#include "sceneGraph/sceneObject.h"

void BoxConvex::setFromObjBox(const Box3F& objBox) {
  mCenter = objBox.getCenter();
  mSize = objBox.getExtents() * 0.5f;
}

void BoxConvex::addObjectBox(SceneObject* obj, const Box3F& box, Convex* convex) {
  // The lookup by object and type keeps repeated queries from adding a second box for obj.
  if (!box.isOverlapped(obj->getWorldBox()) || convex->findInWorkingList(obj, BoxConvexType)) return;
  auto* cp = new BoxConvex;
  cp->setFromObjBox(obj->getObjBox());
  // From here obj owns the heap convex; the working list entry only refers to it.
  cp->registerToObject(obj);
  convex->addToWorkingList(cp);
}

Box3F BoxConvex::getBoundingBox() const {
  if (!mObject) return getObjectBox();
  return getBoundingBox(mObject->getTransform(), mObject->getScale());
}

Box3F BoxConvex::getBoundingBox(const MatrixF& mat, const Point3F& scale) const {
  Box3F box = getObjectBox();
  box.minExtents.convolve(scale);
  box.maxExtents.convolve(scale);
  mat.mul(box);
  return box;
}

void BoxConvex::getPolyList(AbstractPolyList* list) {
  if (mObject) {
    list->setTransform(&mObject->getTransform(), mObject->getScale());
  } else {
    list->setTransform(nullptr, Point3F(1.0f));
  }
  list->setObject(mObject);
  list->addBox(getObjectBox());
}

Point3F BoxConvex::support(const VectorF& v) const {
  MatrixF mat;
  Point3F scale(1.0f);
  if (mObject) {
    mat = mObject->getTransform();
    scale = mObject->getScale();
  }
  // Object-space direction: the corner farthest along it is the one whose signs match.
  VectorF local;
  MatrixF inv = mat;
  inv.affineInverse();
  inv.mulV(v, &local);
  // Only signs matter: with centre 0, mSize (1, 2, 3), positive scale and local (1, -1, 0) the
  // corner is (1, -2, 3), zero counting as positive. A negative scale mirrors its axis and so
  // flips the choice.
  Point3F corner(mCenter.x + (local.x * scale.x >= 0.0f ? mSize.x : -mSize.x),
                 mCenter.y + (local.y * scale.y >= 0.0f ? mSize.y : -mSize.y),
                 mCenter.z + (local.z * scale.z >= 0.0f ? mSize.z : -mSize.z));
  Point3F world;
  mat.mulP(corner * scale, &world);
  return world;
}
