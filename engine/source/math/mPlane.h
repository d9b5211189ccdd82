#pragma once
// Plane n . p + d = 0 with a unit normal n (the inherited x, y, z); the front side is where the
// normal points.

#include "math/mPoint3.h"

// What intersect returns for a line parallel to the plane.
constexpr F32 PARALLEL_PLANE = 1e20f;

class PlaneF : public Point3F {
 public:
  F32 d = 0.0f;

  enum Side { Front = 1, On = 0, Back = -1 };

  constexpr PlaneF() = default;
  PlaneF(const Point3F& point, const Point3F& normal) { set(point, normal); }
  PlaneF(const Point3F& a, const Point3F& b, const Point3F& c) { set(a, b, c); }

  // Through the point with the (normalised) normal.
  void set(const Point3F& point, const Point3F& normal) {
    Point3F n = normal;
    n.normalize();
    Point3F::set(n.x, n.y, n.z);
    d = -mDot(point, n);
  }
  // Through three points; the normal is (b - a) x (c - a), so a, b, c run counter-clockwise seen
  // from the front. Collinear points give normal (0, 0, 1) through a.
  void set(const Point3F& a, const Point3F& b, const Point3F& c) { set(a, mCross(b - a, c - a)); }

  const Point3F& getNormal() const { return *this; }
  F32 distToPlane(const Point3F& p) const { return x * p.x + y * p.y + z * p.z + d; }
  Side whichSide(const Point3F& p, F32 epsilon = POINT_EPSILON) const {
    F32 dist = distToPlane(p);
    return dist > epsilon ? Front : (dist < -epsilon ? Back : On);
  }
  // Fraction t along start..end where the line meets the plane (may lie outside 0..1), or
  // PARALLEL_PLANE when the line runs parallel to it.
  F32 intersect(const Point3F& start, const Point3F& end) const {
    F32 den = mDot(end - start, *this);
    if (den == 0.0f) return PARALLEL_PLANE;
    return -distToPlane(start) / den;
  }
  // The point nearest p on the plane.
  Point3F project(const Point3F& p) const { return p - getNormal() * distToPlane(p); }
  void invert() {
    neg();
    d = -d;
  }
};
