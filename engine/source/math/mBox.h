#pragma once
// Axis-aligned box by its minimum and maximum corners. Containment and overlap include the faces.

#include "math/mPoint3.h"

class Box3F {
 public:
  Point3F minExtents;
  Point3F maxExtents;

  constexpr Box3F() = default;
  constexpr Box3F(const Point3F& _min, const Point3F& _max) : minExtents(_min), maxExtents(_max) {}
  constexpr Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
      : minExtents(xMin, yMin, zMin), maxExtents(xMax, yMax, zMax) {}

  void set(const Point3F& _min, const Point3F& _max) {
    minExtents = _min;
    maxExtents = _max;
  }

  F32 len_x() const { return maxExtents.x - minExtents.x; }
  F32 len_y() const { return maxExtents.y - minExtents.y; }
  F32 len_z() const { return maxExtents.z - minExtents.z; }
  Point3F getExtents() const { return maxExtents - minExtents; }
  Point3F getCenter() const { return (minExtents + maxExtents) * 0.5f; }
  void getCenter(Point3F* out) const { *out = getCenter(); }
  // min <= max on every axis (a flat box is valid).
  bool isValidBox() const {
    return minExtents.x <= maxExtents.x && minExtents.y <= maxExtents.y && minExtents.z <= maxExtents.z;
  }

  bool isContained(const Point3F& p) const {
    return p.x >= minExtents.x && p.x <= maxExtents.x && p.y >= minExtents.y && p.y <= maxExtents.y &&
           p.z >= minExtents.z && p.z <= maxExtents.z;
  }
  // The other box lies wholly inside this one.
  bool isContained(const Box3F& b) const { return isContained(b.minExtents) && isContained(b.maxExtents); }
  // The boxes share at least a point (touching faces overlap).
  bool isOverlapped(const Box3F& b) const {
    return b.minExtents.x <= maxExtents.x && b.maxExtents.x >= minExtents.x &&
           b.minExtents.y <= maxExtents.y && b.maxExtents.y >= minExtents.y &&
           b.minExtents.z <= maxExtents.z && b.maxExtents.z >= minExtents.z;
  }

  // This box becomes the common part; disjoint boxes give an invalid box (see isValidBox).
  void intersect(const Box3F& b) {
    minExtents.setMax(b.minExtents);
    maxExtents.setMin(b.maxExtents);
  }
  // Grows to include the point / the box.
  void extend(const Point3F& p) {
    minExtents.setMin(p);
    maxExtents.setMax(p);
  }
  void extend(const Box3F& b) {
    minExtents.setMin(b.minExtents);
    maxExtents.setMax(b.maxExtents);
  }

  // Segment start..end against the box. On a hit, *t is the fraction 0..1 along the segment where
  // it enters and *normal the outward normal of the face entered; a segment starting inside hits at
  // t = 0 with a zero normal.
  bool collideLine(const Point3F& start, const Point3F& end, F32* t, Point3F* normal) const;
  bool collideLine(const Point3F& start, const Point3F& end) const {
    F32 t;
    Point3F n;
    return collideLine(start, end, &t, &n);
  }

  constexpr bool operator==(const Box3F& b) const {
    return minExtents == b.minExtents && maxExtents == b.maxExtents;
  }
  constexpr bool operator!=(const Box3F& b) const { return !(*this == b); }
};
