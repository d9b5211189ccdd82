/*
 * Checks the vector types on ordinary arithmetic and on input that has no usable direction.
 * Normalizing a zero vector must still give a vector of the requested length, never NaN, and for
 * Point3F that is the +z axis. Exact comparison is used where results are representable or where
 * the rounding itself is under test, and a tolerance elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/mPoint2.h"
#include "math/mPoint3.h"

namespace {

void expectNear(const Point3F& actual, const Point3F& expected, F32 eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// 1e-30 squared is far below the smallest float and becomes 0, so that row has zero length
// although its components are not zero.
TEST(Point3FNormalize, DegenerateVectorsBecomeUpAxis) {
  struct Case {
    const char* name;
    Point3F input;
  } cases[] = {
      {"zero", Point3F(0.0f, 0.0f, 0.0f)},
      {"negative zero", Point3F(-0.0f, -0.0f, -0.0f)},
      {"square underflows", Point3F(1e-30f, 0.0f, -1e-30f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point3F p = c.input;
    p.normalize();
    EXPECT_EQ(p, Point3F(0.0f, 0.0f, 1.0f));
    Point3F q = c.input;
    q.normalizeSafe();
    EXPECT_EQ(q, Point3F(0.0f, 0.0f, 1.0f));
  }
}

// 1e-12 squared still fits in a float, so normalizeSafe turns this vector down for being too
// short, not because of underflow.
TEST(Point3FNormalize, SafeFormAlsoRejectsNonFinite) {
  F32 inf = std::numeric_limits<F32>::infinity();
  F32 nan = std::numeric_limits<F32>::quiet_NaN();
  for (Point3F p : {Point3F(inf, 0.0f, 0.0f), Point3F(nan, 1.0f, 0.0f), Point3F(1e-12f, 0.0f, 0.0f)}) {
    p.normalizeSafe();
    EXPECT_EQ(p, Point3F(0.0f, 0.0f, 1.0f));
  }
}

TEST(Point3FNormalize, KeepsDirectionAndReachesLength) {
  Point3F p(3.0f, 0.0f, -4.0f);
  p.normalize();
  expectNear(p, Point3F(0.6f, 0.0f, -0.8f));
  EXPECT_NEAR(p.len(), 1.0f, 1e-6f);

  Point3F tiny(1e-20f, 0.0f, 0.0f);  // small but representable: still a direction
  // 1e-20 squared is about 1e-40, tiny but not zero, so plain normalize keeps the direction. The
  // safe form already gives up at 1e-12, so the two cannot be swapped freely.
  tiny.normalize();
  expectNear(tiny, Point3F(1.0f, 0.0f, 0.0f));

  Point3F q(0.0f, 2.0f, 0.0f);
  q.normalize(5.0f);
  expectNear(q, Point3F(0.0f, 5.0f, 0.0f));
  Point3F z;
  // The fallback axis is scaled to the requested length as well.
  z.normalize(2.5f);
  EXPECT_EQ(z, Point3F(0.0f, 0.0f, 2.5f));
}

TEST(Point3FArithmetic, ComponentAndScalarOperators) {
  // These values and the results below are exact in binary, so comparing with == is sound.
  Point3F a(1.0f, 2.0f, 3.0f), b(4.0f, -5.0f, 0.5f);
  EXPECT_EQ(a + b, Point3F(5.0f, -3.0f, 3.5f));
  EXPECT_EQ(a - b, Point3F(-3.0f, 7.0f, 2.5f));
  EXPECT_EQ(a * b, Point3F(4.0f, -10.0f, 1.5f));
  EXPECT_EQ(a / Point3F(2.0f, 4.0f, 6.0f), Point3F(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(a * 2.0f, 2.0f * a);
  EXPECT_EQ(a / 2.0f, Point3F(0.5f, 1.0f, 1.5f));
  EXPECT_EQ(-a, Point3F(-1.0f, -2.0f, -3.0f));
  Point3F c = a;
  c.convolve(b);
  EXPECT_EQ(c, a * b);
  c += a;
  c -= a;
  EXPECT_EQ(c, a * b);
  EXPECT_FLOAT_EQ(mDot(a, b), 4.0f - 10.0f + 1.5f);
  EXPECT_FLOAT_EQ(a.lenSquared(), 14.0f);
  EXPECT_EQ(a[0], 1.0f);
  EXPECT_EQ(a[2], 3.0f);
}

TEST(Point3FArithmetic, CrossIsRightHanded) {
  EXPECT_EQ(mCross(Point3F(1, 0, 0), Point3F(0, 1, 0)), Point3F(0, 0, 1));
  EXPECT_EQ(mCross(Point3F(0, 1, 0), Point3F(0, 0, 1)), Point3F(1, 0, 0));
  EXPECT_EQ(mCross(Point3F(0, 0, 1), Point3F(1, 0, 0)), Point3F(0, 1, 0));
  Point3F a(1.5f, -2.0f, 0.25f), b(0.5f, 3.0f, -1.0f), out;
  mCross(a, b, &out);
  // A cross product is perpendicular to both inputs, so both dot products must vanish.
  EXPECT_NEAR(mDot(out, a), 0.0f, 1e-5f);
  EXPECT_NEAR(mDot(out, b), 0.0f, 1e-5f);
}

TEST(Point3FCompare, EqualUsesToleranceOperatorEqualsDoesNot) {
  Point3F a(1.0f, 1.0f, 1.0f);
  // These differ from 1 by 0.00005, which the default tolerance accepts, while 0.001 is rejected;
  // the default lies between the two.
  Point3F b(1.00005f, 0.99995f, 1.0f);
  EXPECT_TRUE(a.equal(b));
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a.equal(Point3F(1.001f, 1.0f, 1.0f)));
  EXPECT_TRUE(a.equal(Point3F(1.001f, 1.0f, 1.0f), 0.01f));
  EXPECT_TRUE(Point3F(0.00005f, -0.00005f, 0.0f).isZero());
  EXPECT_FALSE(Point3F(0.0f, 0.001f, 0.0f).isZero());
}

TEST(Point3FInterpolate, EndpointsAndMidpoint) {
  Point3F a(0.0f, 10.0f, -2.0f), b(4.0f, 0.0f, 2.0f), p;
  // Both ends must be hit exactly, not just closely.
  p.interpolate(a, b, 0.0f);
  EXPECT_EQ(p, a);
  p.interpolate(a, b, 1.0f);
  EXPECT_EQ(p, b);
  p.interpolate(a, b, 0.25f);
  expectNear(p, Point3F(1.0f, 7.5f, -1.0f));
}

TEST(Point3FBlend, WeighsBothEndsAndCanDifferFromInterpolateInTheLastBit) {
  Point3F a(0.0f, 10.0f, -2.0f), b(4.0f, 0.0f, 2.0f), p;
  p.blend(a, b, 0.0f);
  EXPECT_EQ(p, a);
  p.blend(a, b, 1.0f);
  EXPECT_EQ(p, b);
  // A tenth of the way from 0.2984513 toward a quarter turn: the two forms round apart.
  const Point3F from(0.298451304f, 0.0f, 0.0f), to(1.5707964f, 0.0f, 0.0f);
  Point3F blended, interpolated;
  blended.blend(from, to, 0.1f);
  interpolated.interpolate(from, to, 0.1f);
  // The two results are neighbouring floats, about 3e-8 apart. A tolerance would hide the
  // difference, and using one method in place of the other would change results in the last bit.
  EXPECT_EQ(blended.x, 0.425685793f);
  EXPECT_EQ(interpolated.x, 0.425685823f);
}

TEST(Point2, BasicOperationsAndZeroNormalise) {
  Point2I a(3, -4), b(1, 2);
  EXPECT_EQ(a + b, Point2I(4, -2));
  EXPECT_EQ(a - b, Point2I(2, -6));
  EXPECT_EQ(a * 2, Point2I(6, -8));
  EXPECT_EQ(a / 0, a);  // no trap on a zero divisor
  Point2F f(3.0f, 4.0f);
  EXPECT_FLOAT_EQ(f.len(), 5.0f);
  f.normalize();
  EXPECT_FLOAT_EQ(f.x, 0.6f);
  Point2F z;
  z.normalize();
  // For a zero Point2F only a finite unit length is required; the direction is left open.
  EXPECT_FALSE(std::isnan(z.x) || std::isnan(z.y));
  EXPECT_FLOAT_EQ(z.len(), 1.0f);
}

}  // namespace
