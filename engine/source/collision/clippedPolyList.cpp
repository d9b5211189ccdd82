/*
 * Cuts each incoming polygon down to the part behind a set of planes and stores that part.
 * Polygons arrive in world space from the base class's end(), so the planes must be in world space
 * and set beforehand. Because clear() empties them too, set them again before reusing the list.
 */
#include "collision/clippedPolyList.h"

#include "collision/polygonClip.h"

void buildBoxPlanes(const Box3F& box, std::vector<PlaneF>& planes) {
  planes.resize(6);
  planes[0].set(box.minExtents, VectorF(-1, 0, 0));
  planes[1].set(box.maxExtents, VectorF(0, 1, 0));
  planes[2].set(box.maxExtents, VectorF(1, 0, 0));
  planes[3].set(box.minExtents, VectorF(0, -1, 0));
  planes[4].set(box.minExtents, VectorF(0, 0, -1));
  planes[5].set(box.maxExtents, VectorF(0, 0, 1));
}

void ClippedPolyList::setBoxPlanes(const Box3F& box) { buildBoxPlanes(box, mPlaneList); }

void ClippedPolyList::clear() {
  StoredPolyList::clear();
  mPlaneList.clear();
}

void ClippedPolyList::acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                                    U32 surfaceKey) {
  if (mDot(plane.getNormal(), mNormal) < 0.0f) return;
  PolygonClip::clip(verts, count, mPlaneList.data(), U32(mPlaneList.size()), mClipped);
  if (mClipped.empty()) return;
  // Clipping only trims the outline, so the part keeps the whole polygon's plane.
  storePolygon(mClipped.data(), U32(mClipped.size()), plane, material, surfaceKey);
}
