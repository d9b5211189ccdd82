/*
 * Computes a mesh's bounds and face-based normals, and walks its indexed triangles for ray casts
 * and polygon lists. The walks take three indices at a time from each primitive and use them
 * unchecked, so isValid() must hold before computeNormals(), castRay() or buildPolyList() runs.
 */
#include "ts/tsMesh.h"

#include <cmath>

#include "collision/abstractPolyList.h"
#include "sceneGraph/rayInfo.h"

void TSMesh::computeBounds() {
  if (verts.empty()) {
    bounds = Box3F(Point3F(1.0f, 1.0f, 1.0f), Point3F(-1.0f, -1.0f, -1.0f));
    center.zero();
    radius = 0.0f;
    return;
  }
  // Starts at a real vertex so the origin is not drawn in: x values 5 and 7 give 5 to 7, not 0 to
  // 7.
  bounds = Box3F(verts[0], verts[0]);
  for (const Point3F& v : verts) bounds.extend(v);
  center = bounds.getCenter();
  radius = 0.0f;
  for (const Point3F& v : verts) radius = std::max(radius, (v - center).len());
}

void TSMesh::computeNormals() {
  norms.assign(verts.size(), Point3F(0.0f, 0.0f, 0.0f));
  for (const Primitive& prim : primitives) {
    for (S32 i = 0; i + 2 < prim.numElements; i += 3) {
      U32 a = indices[prim.start + i], b = indices[prim.start + i + 1], c = indices[prim.start + i + 2];
      // Left unnormalized, its length is twice the triangle's area, so larger faces weigh more in
      // the shared vertex normals.
      Point3F n = mCross(verts[b] - verts[a], verts[c] - verts[a]);
      norms[a] += n;
      norms[b] += n;
      norms[c] += n;
    }
  }
  for (Point3F& n : norms) n.normalize();
}

U32 TSMesh::getTriangleCount() const {
  U32 count = 0;
  for (const Primitive& prim : primitives) count += U32(prim.numElements / 3);
  return count;
}

bool TSMesh::isValid() const {
  for (U32 index : indices)
    if (index >= verts.size()) return false;
  for (const Primitive& prim : primitives) {
    if (prim.start < 0 || prim.numElements < 0 || prim.numElements % 3 != 0) return false;
    if (size_t(prim.start) + size_t(prim.numElements) > indices.size()) return false;
  }
  return norms.empty() || norms.size() == verts.size();
}

bool TSMesh::castRay(const Point3F& start, const Point3F& end, RayInfo* info) const {
  const Point3F dir = end - start;
  // Above the largest accepted t of 1, so the first hit found is taken whatever its t.
  F32 bestT = 2.0f;
  Point3F bestNormal;
  S32 bestFace = -1;
  S32 bestMaterial = 0;
  S32 face = 0;
  for (const Primitive& prim : primitives) {
    // The face number runs on across primitives and steps in the loop header, so triangles skipped
    // by continue are counted too.
    for (S32 i = 0; i + 2 < prim.numElements; i += 3, face++) {
      const Point3F& a = verts[indices[prim.start + i]];
      const Point3F& b = verts[indices[prim.start + i + 1]];
      const Point3F& c = verts[indices[prim.start + i + 2]];
      // Moller-Trumbore, both sides.
      const Point3F e1 = b - a, e2 = c - a;
      const Point3F p = mCross(dir, e2);
      const F32 det = mDot(e1, p);
      // Near zero when the ray runs parallel to the triangle or the triangle has almost no area,
      // and the division below needs a usable value.
      if (std::fabs(det) < 1e-12f) continue;
      const F32 inv = 1.0f / det;
      const Point3F s = start - a;
      const F32 u = mDot(s, p) * inv;
      if (u < 0.0f || u > 1.0f) continue;
      const Point3F q = mCross(s, e1);
      const F32 v = mDot(dir, q) * inv;
      if (v < 0.0f || u + v > 1.0f) continue;
      const F32 t = mDot(e2, q) * inv;
      // t is a fraction of the segment: from z 10 to z 0, a hit at z 4 has t 0.6. On equal t the
      // earlier triangle stays.
      if (t < 0.0f || t > 1.0f || t >= bestT) continue;
      bestT = t;
      bestNormal = mCross(e1, e2);
      bestNormal.normalize();
      if (mDot(bestNormal, dir) > 0.0f) bestNormal.neg();
      bestFace = face;
      bestMaterial = prim.matIndex;
    }
  }
  if (bestFace < 0) return false;
  if (info) {
    info->t = bestT;
    info->normal = bestNormal;
    info->point = start + dir * bestT;
    info->face = bestFace;
    info->material = bestMaterial;
  }
  return true;
}

void TSMesh::buildPolyList(AbstractPolyList* polyList) const {
  for (const Primitive& prim : primitives) {
    for (S32 i = 0; i + 2 < prim.numElements; i += 3) {
      Point3F tri[3] = {verts[indices[prim.start + i]], verts[indices[prim.start + i + 1]],
                        verts[indices[prim.start + i + 2]]};
      polyList->addPoly(tri, 3, U32(prim.matIndex));
    }
  }
}
