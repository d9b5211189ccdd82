#include "collision/abstractPolyList.h"

void AbstractPolyList::setTransform(const MatrixF* mat, const Point3F& scale) {
  if (mat)
    mMatrix = *mat;
  else
    mMatrix.identity();
  mScale = scale;
}

void AbstractPolyList::getTransform(MatrixF* mat, Point3F* scale) const {
  if (mat) *mat = mMatrix;
  if (scale) *scale = mScale;
}

void AbstractPolyList::setInterestNormal(const Point3F& normal) {
  mInterestNormalRegistered = true;
  mInterestNormal = normal;
}

bool AbstractPolyList::getInterestNormal(Point3F* normal) const {
  if (mInterestNormalRegistered && normal) *normal = mInterestNormal;
  return mInterestNormalRegistered;
}

bool AbstractPolyList::isInterestedInPlane(const PlaneF& worldPlane) const {
  return !mInterestNormalRegistered || mDot(worldPlane.getNormal(), mInterestNormal) < 0.0f;
}

U32 AbstractPolyList::addPoint(const Point3F& p) {
  Point3F world;
  mMatrix.mulP(p * mScale, &world);
  mPoints.push_back(world);
  return U32(mPoints.size() - 1);
}

U32 AbstractPolyList::addPlane(const PlaneF& plane) {
  mPlanes.push_back(transformPlane(plane));
  return U32(mPlanes.size() - 1);
}

PlaneF AbstractPolyList::transformPlane(const PlaneF& objectPlane) const {
  // A point of the plane moves like any point; the normal of a scaled plane divides by the scale
  // (the inverse transpose of the scale) before the rotation.
  Point3F onPlane = objectPlane.getNormal() * -objectPlane.d;
  Point3F worldPoint, worldNormal;
  mMatrix.mulP(onPlane * mScale, &worldPoint);
  mMatrix.mulV(objectPlane.getNormal() / mScale, &worldNormal);
  return PlaneF(worldPoint, worldNormal);
}

void AbstractPolyList::begin(U32 material, U32 surfaceKey) {
  mInPoly = true;
  mHasPlane = false;
  mPolyMaterial = material;
  mPolySurfaceKey = surfaceKey;
  mPolyIndices.clear();
}

void AbstractPolyList::vertex(U32 pointIndex) {
  if (mInPoly && pointIndex < mPoints.size()) mPolyIndices.push_back(pointIndex);
}

void AbstractPolyList::plane(U32 v1, U32 v2, U32 v3) {
  if (v1 >= mPoints.size() || v2 >= mPoints.size() || v3 >= mPoints.size()) return;
  mPolyPlane.set(mPoints[v1], mPoints[v2], mPoints[v3]);
  mHasPlane = true;
}

void AbstractPolyList::plane(const PlaneF& p) {
  mPolyPlane = transformPlane(p);
  mHasPlane = true;
}

void AbstractPolyList::plane(U32 planeIndex) {
  if (planeIndex >= mPlanes.size()) return;
  mPolyPlane = mPlanes[planeIndex];
  mHasPlane = true;
}

void AbstractPolyList::end() {
  if (!mInPoly) return;
  mInPoly = false;
  if (mPolyIndices.size() < 3) return;

  mScratch.clear();
  for (U32 i : mPolyIndices) mScratch.push_back(mPoints[i]);

  if (!mHasPlane) {
    // The first corner whose two edges are not in line fixes the normal.
    const Point3F& a = mScratch[0];
    for (size_t i = 1; i + 1 < mScratch.size(); i++) {
      Point3F n = mCross(mScratch[i] - a, mScratch[i + 1] - a);
      if (n.lenSquared() > 1e-12f) {
        mPolyPlane.set(a, n);
        mHasPlane = true;
        break;
      }
    }
    if (!mHasPlane) return;  // a degenerate polygon has no side to collide with
  }
  if (!isInterestedInPlane(mPolyPlane)) return;
  acceptPolygon(mScratch.data(), U32(mScratch.size()), mPolyPlane, mPolyMaterial, mPolySurfaceKey);
}

void AbstractPolyList::addPoly(const Point3F* points, U32 count, U32 material) {
  begin(material);
  for (U32 i = 0; i < count; i++) vertex(addPoint(points[i]));
  end();
}

void AbstractPolyList::addBox(const Box3F& box, U32 material) {
  const Point3F& lo = box.minExtents;
  const Point3F& hi = box.maxExtents;
  U32 base = U32(mPoints.size());
  // Corner i takes hi.x for bit 0, hi.y for bit 1, hi.z for bit 2.
  for (U32 i = 0; i < 8; i++)
    addPoint(Point3F((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
  // Each face counter-clockwise seen from outside.
  static const U32 faces[6][4] = {
      {0, 4, 6, 2},  // -x
      {1, 3, 7, 5},  // +x
      {0, 1, 5, 4},  // -y
      {2, 6, 7, 3},  // +y
      {0, 2, 3, 1},  // -z
      {4, 5, 7, 6},  // +z
  };
  for (const auto& face : faces) {
    begin(material);
    for (U32 v : face) vertex(base + v);
    end();
  }
}

void AbstractPolyList::clear() {
  mPoints.clear();
  mPlanes.clear();
  mInPoly = false;
}
