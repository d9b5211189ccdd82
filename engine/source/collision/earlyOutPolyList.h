#pragma once
// The cheapest question a poly list answers: does any polygon reach inside the planes? Clips as
// ClippedPolyList does but keeps nothing beyond that answer.

#include "collision/abstractPolyList.h"

class EarlyOutPolyList : public AbstractPolyList {
 public:
  // The planes polygons are clipped by (outward normals).
  std::vector<PlaneF> mPlaneList;
  // As ClippedPolyList::mNormal: the zero vector keeps every polygon.
  VectorF mNormal{0.0f, 0.0f, 0.0f};

  // The six planes of an axis-aligned world box, normals -x, +y, +x, -y, -z, +z.
  void setBoxPlanes(const Box3F& box);

  bool isEmpty() const override { return !mEarlyOut; }
  // Also forgets the clipping planes.
  void clear() override;

 protected:
  void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                     U32 surfaceKey) override;

 private:
  bool mEarlyOut = false;
  std::vector<Point3F> mClipped;
};
