#pragma once
// A poly list that keeps what lies inside its planes: every polygon handed in is clipped by
// mPlaneList (outward normals, usually the six faces of a query box) and the remaining part is
// stored in world space with its plane, object and material.

#include "collision/abstractPolyList.h"

class ClippedPolyList : public AbstractPolyList {
 public:
  struct Poly {
    PlaneF plane;
    SceneObject* object = nullptr;
    U32 material = 0;
    U32 surfaceKey = 0;
    U32 vertexStart = 0;  // first index in mIndexList
    U32 vertexCount = 0;
  };

  // The clipping planes; polygons are kept where they are behind all of them.
  std::vector<PlaneF> mPlaneList;
  // A polygon whose normal points against mNormal (negative dot) is dropped; the zero vector
  // keeps every polygon.
  VectorF mNormal{0.0f, 0.0f, 0.0f};

  // What was kept: polygons, their vertex indices into mVertexList, and the vertices.
  std::vector<Poly> mPolyList;
  std::vector<U32> mIndexList;
  std::vector<Point3F> mVertexList;

  // The six planes of an axis-aligned world box, normals -x, +y, +x, -y, -z, +z.
  void setBoxPlanes(const Box3F& box);

  bool isEmpty() const override { return mPolyList.empty(); }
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
