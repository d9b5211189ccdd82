#pragma once
// A poly list that keeps everything it is given, in world space, unclipped.

#include "collision/abstractPolyList.h"

class ConcretePolyList : public AbstractPolyList {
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
  void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                     U32 surfaceKey) override;
};
