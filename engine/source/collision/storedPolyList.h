#pragma once
// The storage shared by the poly lists that keep what they are given: polygons in world space with
// their plane, object and material, their vertex indices into mVertexList, and the vertices.

#include "collision/abstractPolyList.h"

class StoredPolyList : public AbstractPolyList {
 public:
  struct Poly {
    PlaneF plane;
    SceneObject* object = nullptr;
    U32 material = 0;
    U32 surfaceKey = 0;
    U32 vertexStart = 0;  // first index in mIndexList
    U32 vertexCount = 0;
  };

  std::vector<Poly> mPolyList;
  std::vector<U32> mIndexList;
  std::vector<Point3F> mVertexList;

  bool isEmpty() const override { return mPolyList.empty(); }
  void clear() override;

 protected:
  // Keeps one polygon of the current object.
  void storePolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material, U32 surfaceKey);
};
