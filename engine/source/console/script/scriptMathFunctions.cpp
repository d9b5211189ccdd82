// The script's maths functions and the three-component vector helpers ("x y z" texts; missing
// components read as 0). Results print by the console's number rule.

#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "console/script/scriptValue.h"
#include "math/mRandom.h"

namespace {

// Full double precision; mDegToRad multiplies by it before dividing by 180, and mRadToDeg divides
// by it last.
const F64 kPi = 3.14159265358979323846;

// The text goes into a console return buffer because the pointer is handed back to the caller; a
// local array would be gone by then.
const char* returnNumber(F64 v) {
  char* out = Con::getReturnBuffer(32);
  Con::formatNumber(out, 32, v);
  return out;
}

F64 num(const char* text) { return Con::parseNumber(text); }

struct Vec3 {
  F64 x = 0, y = 0, z = 0;
};

// Reads up to three numbers separated by blanks.
Vec3 readVec(const char* text) {
  // Components the text does not reach keep these zeros, so "4" reads as (4, 0, 0) and an empty
  // text as the zero vector.
  F64 c[3] = {0, 0, 0};
  const char* p = text;
  for (S32 i = 0; i < 3; ++i) {
    // Only spaces and tabs separate components here and in the skip below; a newline counts as
    // part of a word.
    while (*p == ' ' || *p == '\t')
      ++p;
    if (!*p)
      break;
    // num gets the whole rest of the text, not one cut-out word: for "1 2 3" the calls see "1 2
    // 3", "2 3" and "3". This relies on parseNumber stopping at the end of the leading number.
    c[i] = num(p);
    // The whole word is skipped however much of it was read as a number, so a word that is no
    // number still uses up its component.
    while (*p && *p != ' ' && *p != '\t')
      ++p;
  }
  return {c[0], c[1], c[2]};
}

// With at most 32 bytes per number, terminator included, the longest result is 31 + 1 + 31 + 1 +
// 32 = 96 bytes, which fits in 100. Each blank is written where formatNumber's returned length
// says the text ended.
const char* returnVec(const Vec3& v) {
  char* out = Con::getReturnBuffer(100);
  S32 n = Con::formatNumber(out, 32, v.x);
  out[n++] = ' ';
  n += Con::formatNumber(out + n, 32, v.y);
  out[n++] = ' ';
  Con::formatNumber(out + n, 32, v.z);
  return out;
}

F64 length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

ConsoleFunction(mFloor, const char*, 2, 2, "mFloor(v)") { return returnNumber(std::floor(num(argv[1]))); }
ConsoleFunction(mCeil, const char*, 2, 2, "mCeil(v)") { return returnNumber(std::ceil(num(argv[1]))); }
ConsoleFunction(mAbs, const char*, 2, 2, "mAbs(v)") { return returnNumber(std::fabs(num(argv[1]))); }
// A negative input gives NaN from std::sqrt, which is then formatted like any other result.
ConsoleFunction(mSqrt, const char*, 2, 2, "mSqrt(v)") { return returnNumber(std::sqrt(num(argv[1]))); }
ConsoleFunction(mPow, const char*, 3, 3, "mPow(base, exponent)") { return returnNumber(std::pow(num(argv[1]), num(argv[2]))); }
ConsoleFunction(mSin, const char*, 2, 2, "mSin(radians)") { return returnNumber(std::sin(num(argv[1]))); }
ConsoleFunction(mCos, const char*, 2, 2, "mCos(radians)") { return returnNumber(std::cos(num(argv[1]))); }
ConsoleFunction(mTan, const char*, 2, 2, "mTan(radians)") { return returnNumber(std::tan(num(argv[1]))); }
// Inputs outside -1..1 have no arc sine and give NaN; the same holds for mAcos.
ConsoleFunction(mAsin, const char*, 2, 2, "mAsin(v)") { return returnNumber(std::asin(num(argv[1]))); }
ConsoleFunction(mAcos, const char*, 2, 2, "mAcos(v)") { return returnNumber(std::acos(num(argv[1]))); }
// y comes first, and the signs of both arguments choose the quadrant: mAtan(1, -1) is about 2.356,
// not -0.785.
ConsoleFunction(mAtan, const char*, 3, 3, "mAtan(y, x)") { return returnNumber(std::atan2(num(argv[1]), num(argv[2]))); }
ConsoleFunction(mDegToRad, const char*, 2, 2, "mDegToRad(degrees)") { return returnNumber(num(argv[1]) * kPi / 180.0); }
ConsoleFunction(mRadToDeg, const char*, 2, 2, "mRadToDeg(radians)") { return returnNumber(num(argv[1]) * 180.0 / kPi); }
ConsoleFunction(mClamp, const char*, 4, 4, "mClamp(v, min, max)") {
  F64 v = num(argv[1]), lo = num(argv[2]), hi = num(argv[3]);
  // The lower bound is tested first, which matters when min exceeds max: mClamp(5, 10, 0) gives
  // 10, while mClamp(20, 10, 0) gives 0. A NaN fails both tests and comes back unchanged.
  return returnNumber(v < lo ? lo : (v > hi ? hi : v));
}
ConsoleFunction(mFloatLength, const char*, 3, 3, "mFloatLength(v, digits)") {
  S32 digits = Con::toS32(Con::parseNumber(argv[2]));
  // Digits outside 0..9 are pulled to the nearer end rather than refused.
  digits = digits < 0 ? 0 : (digits > 9 ? 9 : digits);
  const F64 v = num(argv[1]);
  // NaN is answered before printf formatting, because C libraries may print it with a sign.
  if (std::isnan(v))
    return "nan";
  // A huge value has as many digits as it needs: the buffer is sized to the text.
  const int length = std::snprintf(nullptr, 0, "%.*f", digits, v);
  // The first snprintf only measures: 3.14159 with 2 digits is "3.14", length 4, so 5 bytes are
  // asked for with the terminator.
  char* out = Con::getReturnBuffer(U32(length + 1));
  std::snprintf(out, size_t(length) + 1, "%.*f", digits, v);
  return out;
}

// getRandom() in [0, 1); getRandom(max) an integer 0..max; getRandom(min, max) one in min..max.
ConsoleFunction(getRandom, const char*, 1, 3, "getRandom([min,] [max])") {
  // argc counts the function's own name, so 1 means a call without arguments.
  if (argc == 1)
    return returnNumber(gRandGen.randF());
  if (argc == 2)
    return returnNumber(gRandGen.randI(0, Con::toS32(Con::parseNumber(argv[1]))));
  return returnNumber(gRandGen.randI(Con::toS32(Con::parseNumber(argv[1])), Con::toS32(Con::parseNumber(argv[2]))));
}

ConsoleFunction(VectorAdd, const char*, 3, 3, "VectorAdd(a, b)") {
  Vec3 a = readVec(argv[1]), b = readVec(argv[2]);
  return returnVec({a.x + b.x, a.y + b.y, a.z + b.z});
}
ConsoleFunction(VectorSub, const char*, 3, 3, "VectorSub(a, b)") {
  Vec3 a = readVec(argv[1]), b = readVec(argv[2]);
  return returnVec({a.x - b.x, a.y - b.y, a.z - b.z});
}
ConsoleFunction(VectorScale, const char*, 3, 3, "VectorScale(v, scale)") {
  Vec3 a = readVec(argv[1]);
  F64 s = num(argv[2]);
  return returnVec({a.x * s, a.y * s, a.z * s});
}
ConsoleFunction(VectorDot, const char*, 3, 3, "VectorDot(a, b)") {
  Vec3 a = readVec(argv[1]), b = readVec(argv[2]);
  return returnNumber(a.x * b.x + a.y * b.y + a.z * b.z);
}
ConsoleFunction(VectorCross, const char*, 3, 3, "VectorCross(a, b)") {
  Vec3 a = readVec(argv[1]), b = readVec(argv[2]);
  // Order matters: x cross y, (1 0 0) and (0 1 0), gives (0 0 1), and swapping the arguments flips
  // the sign.
  return returnVec({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}
ConsoleFunction(VectorLen, const char*, 2, 2, "VectorLen(v)") { return returnNumber(length(readVec(argv[1]))); }
// A zero vector normalises to (0, 0, 1), never to NaN.
ConsoleFunction(VectorNormalize, const char*, 2, 2, "VectorNormalize(v)") {
  Vec3 a = readVec(argv[1]);
  F64 len = length(a);
  // Besides a true zero vector this catches one so small that its squares underflow to 0, such as
  // components of 1e-200.
  if (len == 0)
    return returnVec({0, 0, 1});
  return returnVec({a.x / len, a.y / len, a.z / len});
}
ConsoleFunction(VectorDist, const char*, 3, 3, "VectorDist(a, b)") {
  Vec3 a = readVec(argv[1]), b = readVec(argv[2]);
  return returnNumber(length({a.x - b.x, a.y - b.y, a.z - b.z}));
}
