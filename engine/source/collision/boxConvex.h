#pragma once
// A scene object's box as a convex: centre and half extents in object space, placed by the
// object's transform and scale, six faces.

#include "collision/convex.h"

class BoxConvex : public Convex {
 public:
  BoxConvex() { mType = BoxConvexType; }

  Point3F mCenter{0.0f, 0.0f, 0.0f};
  VectorF mSize{0.5f, 0.5f, 0.5f};  // half extents

  // Centre and half extents of the object's object box.
  void setFromObjBox(const Box3F& objBox);
  // Volumes whose box is their collision: obj's object box joins convex's working list once, when
  // obj's world box overlaps box.
  static void addObjectBox(SceneObject* obj, const Box3F& box, Convex* convex);
  Box3F getObjectBox() const { return Box3F(mCenter - mSize, mCenter + mSize); }

  Box3F getBoundingBox() const override;
  Box3F getBoundingBox(const MatrixF& mat, const Point3F& scale) const override;
  void getPolyList(AbstractPolyList* list) override;
  Point3F support(const VectorF& v) const override;
};
