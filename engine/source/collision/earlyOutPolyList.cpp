/*
 * Clips polygons only until one leaves a part inside the planes; from then on acceptPolygon
 * returns at once, until clear() resets the answer and empties the planes.
 */
#include "collision/earlyOutPolyList.h"

#include "collision/clippedPolyList.h"
#include "collision/polygonClip.h"

void EarlyOutPolyList::setBoxPlanes(const Box3F& box) { buildBoxPlanes(box, mPlaneList); }

void EarlyOutPolyList::clear() {
  AbstractPolyList::clear();
  mPlaneList.clear();
  mEarlyOut = false;
}

void EarlyOutPolyList::acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32, U32) {
  if (mEarlyOut || mDot(plane.getNormal(), mNormal) < 0.0f) return;
  PolygonClip::clip(verts, count, mPlaneList.data(), U32(mPlaneList.size()), mClipped);
  mEarlyOut = !mClipped.empty();
}
