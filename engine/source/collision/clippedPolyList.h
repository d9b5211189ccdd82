#pragma once
// A poly list that keeps what lies inside its planes: every polygon handed in is clipped by
// mPlaneList (outward normals, usually the six faces of a query box) and the remaining part is
// stored in world space with its plane, object and material.

#include "collision/storedPolyList.h"

class ClippedPolyList : public StoredPolyList {
 public:
  // The clipping planes; polygons are kept where they are behind all of them.
  std::vector<PlaneF> mPlaneList;
  // A polygon whose normal points against mNormal (negative dot) is dropped; the zero vector
  // keeps every polygon.
  VectorF mNormal{0.0f, 0.0f, 0.0f};

  // The six planes of an axis-aligned world box, normals -x, +y, +x, -y, -z, +z.
  void setBoxPlanes(const Box3F& box);

  // Also forgets the clipping planes.
  void clear() override;

 protected:
  void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                     U32 surfaceKey) override;

 private:
  std::vector<Point3F> mClipped;
};

// The box's six planes in the order above, shared by the lists that clip to a box.
void buildBoxPlanes(const Box3F& box, std::vector<PlaneF>& planes);
