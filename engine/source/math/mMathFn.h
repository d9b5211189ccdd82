#pragma once
// Scalar maths helpers in F32. The inverse trigonometric functions clamp their argument so rounding
// just outside [-1, 1] never produces NaN.

#include <cmath>

#include "core/types.h"

constexpr F32 M_PI_F = 3.14159265358979323846f;
constexpr F32 M_2PI_F = 6.28318530717958647692f;
constexpr F32 M_HALFPI_F = 1.57079632679489661923f;
// Tolerance of point and vector comparisons (Point3F::equal, isZero).
constexpr F32 POINT_EPSILON = 0.0001f;
// Tolerance of mIsZero: values this close to zero count as zero.
constexpr F32 ZERO_EPSILON_F = 0.000001f;

inline F32 mSin(F32 a) { return std::sin(a); }
inline F32 mCos(F32 a) { return std::cos(a); }
inline F32 mTan(F32 a) { return std::tan(a); }
inline void mSinCos(F32 a, F32& s, F32& c) {
  s = std::sin(a);
  c = std::cos(a);
}
inline F32 mAsin(F32 v) { return std::asin(v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v)); }
inline F32 mAcos(F32 v) { return std::acos(v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v)); }
inline F32 mAtan(F32 v) { return std::atan(v); }
// Angle of the point (x, y) from the +x axis, in (-pi, pi]; the C library's atan2 argument order.
inline F32 mAtan2(F32 y, F32 x) { return std::atan2(y, x); }
inline F32 mSqrt(F32 v) { return std::sqrt(v); }
inline F32 mFabs(F32 v) { return std::fabs(v); }
inline S32 mAbs(S32 v) { return v < 0 ? -v : v; }
inline F32 mFloor(F32 v) { return std::floor(v); }
inline F32 mCeil(F32 v) { return std::ceil(v); }
inline F32 mPow(F32 base, F32 exponent) { return std::pow(base, exponent); }
inline F32 mFmod(F32 v, F32 d) { return std::fmod(v, d); }

inline F32 mClampF(F32 v, F32 lo, F32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline S32 mClamp(S32 v, S32 lo, S32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline F32 mLerp(F32 from, F32 to, F32 t) { return from + (to - from) * t; }
inline bool mIsZero(F32 v, F32 epsilon = ZERO_EPSILON_F) { return std::fabs(v) < epsilon; }

constexpr F32 mDegToRad(F32 deg) { return deg * (M_PI_F / 180.0f); }
constexpr F32 mRadToDeg(F32 rad) { return rad * (180.0f / M_PI_F); }
constexpr F64 mDegToRad(F64 deg) { return deg * (3.14159265358979323846 / 180.0); }
constexpr F64 mRadToDeg(F64 rad) { return rad * (180.0 / 3.14159265358979323846); }
