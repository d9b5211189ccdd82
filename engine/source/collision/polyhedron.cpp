#include "collision/polyhedron.h"

void Polyhedron::buildBox(const MatrixF& transform, const Box3F& box) {
  // Corner i takes max x when bit 0 is set, max y for bit 1, max z for bit 2.
  pointList.resize(8);
  for (U32 i = 0; i < 8; i++) {
    Point3F p((i & 1) ? box.maxExtents.x : box.minExtents.x, (i & 2) ? box.maxExtents.y : box.minExtents.y,
              (i & 4) ? box.maxExtents.z : box.minExtents.z);
    transform.mulP(p, &pointList[i]);
  }

  const Point3F center = box.getCenter();
  static const Point3F axes[6] = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}};
  planeList.resize(6);
  for (U32 i = 0; i < 6; i++) {
    const Point3F& a = axes[i];
    Point3F onFace(a.x < 0 ? box.minExtents.x : (a.x > 0 ? box.maxExtents.x : center.x),
                   a.y < 0 ? box.minExtents.y : (a.y > 0 ? box.maxExtents.y : center.y),
                   a.z < 0 ? box.minExtents.z : (a.z > 0 ? box.maxExtents.z : center.z));
    Point3F worldPoint, worldNormal;
    transform.mulP(onFace, &worldPoint);
    transform.mulV(a, &worldNormal);
    planeList[i].set(worldPoint, worldNormal);
  }

  // Corners differing in exactly one bit share an edge.
  edgeList.clear();
  for (U32 i = 0; i < 8; i++)
    for (U32 bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) edgeList.push_back({{i, i | bit}});
}
