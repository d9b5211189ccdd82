/*
 * Supplies componentwise arithmetic for 2D points in whole numbers and in floats. Point2I is exact
 * throughout and guards its division, while Point2F adds length, normalising and tolerant
 * comparison. Conversion runs from integer to float only, and has to be written out. In both
 * classes == is exact, so computed float points are better compared with equal.
 */
#pragma once
// Two-component points: integer (screen extents, GUI positions) and float.

#include "math/mMathFn.h"

class Point2I {
 public:
  S32 x = 0;
  S32 y = 0;

  constexpr Point2I() = default;
  constexpr Point2I(S32 _x, S32 _y) : x(_x), y(_y) {}

  void set(S32 _x, S32 _y) {
    x = _x;
    y = _y;
  }
  // Works on each axis separately, so the result may be neither input: (3, 8) with (5, 2) gives
  // (3, 2). Together with setMax this can grow a bounding rectangle.
  void setMin(const Point2I& o) {
    x = getMin(x, o.x);
    y = getMin(y, o.y);
  }
  void setMax(const Point2I& o) {
    x = getMax(x, o.x);
    y = getMax(y, o.y);
  }
  void neg() {
    x = -x;
    y = -y;
  }
  bool isZero() const { return x == 0 && y == 0; }

  constexpr bool operator==(const Point2I& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Point2I& o) const { return !(*this == o); }
  constexpr Point2I operator+(const Point2I& o) const { return {x + o.x, y + o.y}; }
  constexpr Point2I operator-(const Point2I& o) const { return {x - o.x, y - o.y}; }
  constexpr Point2I operator-() const { return {-x, -y}; }
  constexpr Point2I operator*(S32 s) const { return {x * s, y * s}; }
  // Division by zero leaves the component unchanged rather than trapping.
  constexpr Point2I operator/(S32 s) const { return s == 0 ? *this : Point2I(x / s, y / s); }
  Point2I& operator+=(const Point2I& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Point2I& operator-=(const Point2I& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Point2I& operator*=(S32 s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Goes through operator/, so a zero divisor leaves the point unchanged here too. Quotients
  // truncate toward zero: (-7, 7) / 2 gives (-3, 3).
  Point2I& operator/=(S32 s) {
    *this = *this / s;
    return *this;
  }
};

class Point2F {
 public:
  F32 x = 0.0f;
  F32 y = 0.0f;

  constexpr Point2F() = default;
  constexpr Point2F(F32 _x, F32 _y) : x(_x), y(_y) {}
  // F32 holds whole numbers exactly only up to 2^24 in magnitude; larger coordinates may be
  // rounded.
  explicit constexpr Point2F(const Point2I& p) : x(F32(p.x)), y(F32(p.y)) {}

  void set(F32 _x, F32 _y) {
    x = _x;
    y = _y;
  }
  void neg() {
    x = -x;
    y = -y;
  }
  F32 lenSquared() const { return x * x + y * y; }
  F32 len() const { return mSqrt(lenSquared()); }
  // A zero vector normalises to (0, 1) rather than NaN.
  void normalize() {
    F32 l2 = lenSquared();
    // The test is for exact zero, which also catches vectors so short that their squares
    // underflow. Otherwise (3, 4) has l2 = 25 and becomes (0.6, 0.8).
    if (l2 == 0.0f) {
      x = 0.0f;
      y = 1.0f;
      return;
    }
    F32 inv = 1.0f / mSqrt(l2);
    x *= inv;
    y *= inv;
  }
  // f is not clamped, so values outside 0..1 extrapolate along the line. The axes are independent,
  // so a or b may be this point.
  void interpolate(const Point2F& a, const Point2F& b, F32 f) {
    x = a.x + (b.x - a.x) * f;
    y = a.y + (b.y - a.y) * f;
  }
  // Checks each axis against the tolerance, not the length. normalize is stricter about zero, so a
  // vector that counts as zero here can still yield its own direction there.
  bool isZero() const { return mFabs(x) <= POINT_EPSILON && mFabs(y) <= POINT_EPSILON; }
  bool equal(const Point2F& o, F32 epsilon = POINT_EPSILON) const {
    return mFabs(x - o.x) <= epsilon && mFabs(y - o.y) <= epsilon;
  }

  constexpr bool operator==(const Point2F& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Point2F& o) const { return !(*this == o); }
  constexpr Point2F operator+(const Point2F& o) const { return {x + o.x, y + o.y}; }
  constexpr Point2F operator-(const Point2F& o) const { return {x - o.x, y - o.y}; }
  constexpr Point2F operator-() const { return {-x, -y}; }
  constexpr Point2F operator*(F32 s) const { return {x * s, y * s}; }
  // Divides directly, without the zero check of Point2I; a zero divisor follows floating-point
  // rules.
  constexpr Point2F operator/(F32 s) const { return {x / s, y / s}; }
  Point2F& operator+=(const Point2F& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Point2F& operator-=(const Point2F& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Point2F& operator*=(F32 s) {
    x *= s;
    y *= s;
    return *this;
  }
  Point2F& operator/=(F32 s) {
    x /= s;
    y /= s;
    return *this;
  }
};

// Positive when the vectors lie less than 90 degrees apart, zero when perpendicular; a vector with
// itself gives lenSquared.
inline F32 mDot(const Point2F& a, const Point2F& b) { return a.x * b.x + a.y * b.y; }
