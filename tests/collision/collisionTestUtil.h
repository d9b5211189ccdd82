#pragma once
// Small geometry helpers for the collision tests.

#include <array>

#include "collision/abstractPolyList.h"
#include "math/mPoint3.h"

// A square of half size `half` around `center`, counter-clockwise seen from the side `normal`
// points to.
inline std::array<Point3F, 4> makeQuad(const Point3F& center, VectorF normal, F32 half) {
  normal.normalize();
  VectorF u = mFabs(normal.z) < 0.9f ? mCross(VectorF(0, 0, 1), normal) : mCross(normal, VectorF(0, 1, 0));
  u.normalize();
  VectorF v = mCross(normal, u);
  u *= half;
  v *= half;
  return {center - u - v, center + u - v, center + u + v, center - u + v};
}

inline void addQuad(AbstractPolyList& list, const Point3F& center, const VectorF& normal, F32 half,
                    U32 material = 0) {
  auto q = makeQuad(center, normal, half);
  list.addPoly(q.data(), 4, material);
}
