/*
 * Supplies small value types for 3D arithmetic in integers, single precision and double precision,
 * with dot and cross products beside them. The binary operators return new values, while the named
 * mutators and compound operators change the object in place. Each normalising method measures the
 * length first and picks a fallback axis before any reciprocal is taken. Conversions between the
 * three types are explicit, so a change of precision is visible at the call.
 */
#pragma once
// Three-component points and vectors. Normalising a zero vector gives (0, 0, 1), never NaN, so code
// that normalises a degenerate direction keeps working with a sane axis.

#include "math/mMathFn.h"

class Point3I {
 public:
  S32 x = 0;
  S32 y = 0;
  S32 z = 0;

  constexpr Point3I() = default;
  constexpr Point3I(S32 _x, S32 _y, S32 _z) : x(_x), y(_y), z(_z) {}

  void set(S32 _x, S32 _y, S32 _z) {
    x = _x;
    y = _y;
    z = _z;
  }
  // Signed overflow is undefined in C++, so no component may be the lowest S32 value here, nor in
  // the unary minus.
  void neg() {
    x = -x;
    y = -y;
    z = -z;
  }
  bool isZero() const { return x == 0 && y == 0 && z == 0; }

  constexpr bool operator==(const Point3I& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Point3I& o) const { return !(*this == o); }
  constexpr Point3I operator+(const Point3I& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Point3I operator-(const Point3I& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Point3I operator-() const { return {-x, -y, -z}; }
  constexpr Point3I operator*(S32 s) const { return {x * s, y * s, z * s}; }
};

class Point3F {
 public:
  F32 x = 0.0f;
  F32 y = 0.0f;
  F32 z = 0.0f;

  constexpr Point3F() = default;
  constexpr Point3F(F32 _x, F32 _y, F32 _z) : x(_x), y(_y), z(_z) {}
  // (v, v, v), as the engine writes uniform scales.
  explicit constexpr Point3F(F32 v) : x(v), y(v), z(v) {}
  // F32 holds integers exactly only up to 2^24, so larger coordinates may round: 16777217 becomes
  // 16777216.
  explicit constexpr Point3F(const Point3I& p) : x(F32(p.x)), y(F32(p.y)), z(F32(p.z)) {}

  void set(F32 _x, F32 _y, F32 _z) {
    x = _x;
    y = _y;
    z = _z;
  }
  void set(const Point3F& o) { *this = o; }
  void zero() { x = y = z = 0.0f; }
  void neg() {
    x = -x;
    y = -y;
    z = -z;
  }
  // Component-wise multiply / divide.
  void convolve(const Point3F& o) {
    x *= o.x;
    y *= o.y;
    z *= o.z;
  }
  // Components of o are not tested for zero; the caller must keep them non-zero to get finite
  // results.
  void convolveInverse(const Point3F& o) {
    x /= o.x;
    y /= o.y;
    z /= o.z;
  }
  // Works per component, so the result may equal neither input: (1, 5, 0) with (3, 2, 4) gives (1,
  // 2, 0). Used with setMax over a set of points, it yields the corners of their bounding box,
  // provided both corners start from a real point and not from the default zero.
  void setMin(const Point3F& o) {
    x = getMin(x, o.x);
    y = getMin(y, o.y);
    z = getMin(z, o.z);
  }
  void setMax(const Point3F& o) {
    x = getMax(x, o.x);
    y = getMax(y, o.y);
    z = getMax(z, o.z);
  }

  // Enough for comparing distances without a square root, as long as the other side is squared
  // too.
  F32 lenSquared() const { return x * x + y * y + z * z; }
  F32 len() const { return mSqrt(lenSquared()); }

  // Unit length; an exactly zero vector (or one whose square underflows) becomes (0, 0, 1).
  void normalize() {
    F32 l2 = lenSquared();
    // The negated test also catches NaN, for which every ordered comparison is false; l2 <= 0.0f
    // would let it through.
    if (!(l2 > 0.0f)) {
      set(0.0f, 0.0f, 1.0f);
      return;
    }
    // For (3, 0, 4), l2 is 25 and inv is 0.2, giving (0.6, 0, 0.8).
    F32 inv = 1.0f / mSqrt(l2);
    x *= inv;
    y *= inv;
    z *= inv;
  }
  // Length `length` along this direction; zero becomes (0, 0, length).
  void normalize(F32 length) {
    // Direction first, then scale: (0, 3, 4) with length 10 becomes (0, 0.6, 0.8) and then (0, 6,
    // 8). A negative length reverses the direction.
    normalize();
    x *= length;
    y *= length;
    z *= length;
  }
  // As normalize, but also treats vectors too short to have a meaningful direction (and NaN or
  // infinite ones) as zero.
  void normalizeSafe() {
    F32 l = len();
    // The limit applies to the length, not its square. (1e-12, 0, 0) therefore becomes (0, 0, 1)
    // here, while normalize would still turn it into (1, 0, 0). A finite vector whose squares
    // overflow has an infinite length and also takes this branch.
    if (!(l > 1e-10f) || !std::isfinite(l)) {
      set(0.0f, 0.0f, 1.0f);
      return;
    }
    F32 inv = 1.0f / l;
    x *= inv;
    y *= inv;
    z *= inv;
  }

  // f is not clamped, so values outside 0..1 extrapolate. Each component reads only its own
  // counterparts, so a or b may be this same object.
  void interpolate(const Point3F& a, const Point3F& b, F32 f) {
    x = a.x + (b.x - a.x) * f;
    y = a.y + (b.y - a.y) * f;
    z = a.z + (b.z - a.z) * f;
  }
  // from × (1 − f) + to × f, with 1 − f rounded to single precision first. It can differ from
  // interpolate in the last bit, and eased turns that count their steps see the difference.
  void blend(const Point3F& from, const Point3F& to, F32 f) {
    // With f = 1, keep is 0 and a finite from drops out, leaving exactly to. interpolate can miss
    // it: from 1e8 to 1, the difference rounds to -1e8 and the result is 0.
    const F32 keep = 1.0f - f;
    x = from.x * keep + to.x * f;
    y = from.y * keep + to.y * f;
    z = from.z * keep + to.z * f;
  }
  // Accepts tiny non-zero components, unlike comparing with a zero point through operator==.
  bool isZero() const {
    return mFabs(x) <= POINT_EPSILON && mFabs(y) <= POINT_EPSILON && mFabs(z) <= POINT_EPSILON;
  }
  // Tests each axis separately, so this is a box and not a distance: points may be further apart
  // than epsilon along a diagonal. A NaN component makes it false.
  bool equal(const Point3F& o, F32 epsilon = POINT_EPSILON) const {
    return mFabs(x - o.x) <= epsilon && mFabs(y - o.y) <= epsilon && mFabs(z - o.z) <= epsilon;
  }

  // Component i: 0 x, 1 y, 2 z (anything else z).
  F32& operator[](S32 i) { return i == 0 ? x : (i == 1 ? y : z); }
  F32 operator[](S32 i) const { return i == 0 ? x : (i == 1 ? y : z); }

  // Exact comparison: 0 and -0 are equal, and a point holding NaN differs even from itself.
  constexpr bool operator==(const Point3F& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Point3F& o) const { return !(*this == o); }
  constexpr Point3F operator+(const Point3F& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Point3F operator-(const Point3F& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Point3F operator-() const { return {-x, -y, -z}; }
  constexpr Point3F operator*(F32 s) const { return {x * s, y * s, z * s}; }
  constexpr Point3F operator/(F32 s) const { return {x / s, y / s, z / s}; }
  constexpr Point3F operator*(const Point3F& o) const { return {x * o.x, y * o.y, z * o.z}; }
  constexpr Point3F operator/(const Point3F& o) const { return {x / o.x, y / o.y, z / o.z}; }
  Point3F& operator+=(const Point3F& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Point3F& operator-=(const Point3F& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  // s is a copy, so v *= v.x scales all three components by the old x.
  Point3F& operator*=(F32 s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Point3F& operator/=(F32 s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  Point3F& operator*=(const Point3F& o) {
    convolve(o);
    return *this;
  }
  Point3F& operator/=(const Point3F& o) {
    convolveInverse(o);
    return *this;
  }
};

using VectorF = Point3F;

constexpr Point3F operator*(F32 s, const Point3F& p) { return p * s; }
inline F32 mDot(const Point3F& a, const Point3F& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping a and b negates the result: x cross y is (0, 0, 1), y cross x is
// (0, 0, -1). Parallel inputs give zero, which callers must handle before using it as an axis.
inline Point3F mCross(const Point3F& a, const Point3F& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The product is complete before the assignment, so out may point at a or b; it must not be null.
inline void mCross(const Point3F& a, const Point3F& b, Point3F* out) { *out = mCross(a, b); }

// Double precision, for accumulating where F32 rounding would drift.
class Point3D {
 public:
  F64 x = 0.0;
  F64 y = 0.0;
  F64 z = 0.0;

  constexpr Point3D() = default;
  constexpr Point3D(F64 _x, F64 _y, F64 _z) : x(_x), y(_y), z(_z) {}
  explicit constexpr Point3D(const Point3F& p) : x(p.x), y(p.y), z(p.z) {}

  void set(F64 _x, F64 _y, F64 _z) {
    x = _x;
    y = _y;
    z = _z;
  }
  // Rounds each component to single precision, so convert once after accumulating and not at every
  // step.
  Point3F toPoint3F() const { return {F32(x), F32(y), F32(z)}; }
  F64 lenSquared() const { return x * x + y * y + z * z; }
  F64 len() const { return std::sqrt(lenSquared()); }
  void normalize() {
    F64 l2 = lenSquared();
    // Same fallback as Point3F, but F64 squares underflow much later: (1e-25, 0, 0) becomes (1, 0,
    // 0) here and (0, 0, 1) in Point3F.
    if (!(l2 > 0.0)) {
      set(0.0, 0.0, 1.0);
      return;
    }
    F64 inv = 1.0 / std::sqrt(l2);
    x *= inv;
    y *= inv;
    z *= inv;
  }

  constexpr bool operator==(const Point3D& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Point3D& o) const { return !(*this == o); }
  constexpr Point3D operator+(const Point3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Point3D operator-(const Point3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Point3D operator*(F64 s) const { return {x * s, y * s, z * s}; }
  constexpr Point3D operator/(F64 s) const { return {x / s, y / s, z / s}; }
  Point3D& operator+=(const Point3D& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Point3D& operator-=(const Point3D& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
};

inline F64 mDot(const Point3D& a, const Point3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3D mCross(const Point3D& a, const Point3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
