/*
 * Stores four F32 components as a plain value with arithmetic in the style of Point3F. The
 * operators, interpolate and mDot treat w just like x, y and z, so adding two points with w = 1
 * gives w = 2.
 */
#pragma once
// Four-component points: homogeneous coordinates and matrix rows/columns.

#include "math/mPoint3.h"

class Point4F {
 public:
  F32 x = 0.0f;
  F32 y = 0.0f;
  F32 z = 0.0f;
  F32 w = 0.0f;

  constexpr Point4F() = default;
  constexpr Point4F(F32 _x, F32 _y, F32 _z, F32 _w) : x(_x), y(_y), z(_z), w(_w) {}
  constexpr Point4F(const Point3F& p, F32 _w) : x(p.x), y(p.y), z(p.z), w(_w) {}

  void set(F32 _x, F32 _y, F32 _z, F32 _w) {
    x = _x;
    y = _y;
    z = _z;
    w = _w;
  }
  // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
  Point3F asPoint3F() const { return {x, y, z}; }
  // f is not clamped, and w is blended along with the rest.
  void interpolate(const Point4F& a, const Point4F& b, F32 f) {
    x = a.x + (b.x - a.x) * f;
    y = a.y + (b.y - a.y) * f;
    z = a.z + (b.z - a.z) * f;
    w = a.w + (b.w - a.w) * f;
  }

  // Any index other than 0, 1 or 2, negatives included, selects w.
  F32& operator[](S32 i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  F32 operator[](S32 i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  constexpr bool operator==(const Point4F& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  constexpr bool operator!=(const Point4F& o) const { return !(*this == o); }
  constexpr Point4F operator+(const Point4F& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Point4F operator-(const Point4F& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Point4F operator*(F32 s) const { return {x * s, y * s, z * s, w * s}; }
};

inline F32 mDot(const Point4F& a, const Point4F& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
