/*
 * Checks quaternion and axis-angle rotations, mostly by turning them into matrices and comparing
 * these within a tolerance, either with a matrix built from Euler angles or with one reached by
 * another route. Comparing matrices avoids a false failure, since q and -q stand for the same
 * rotation and a correct result may come out with either sign.
 */
#include <gtest/gtest.h>

#include "math/mMatrix.h"
#include "math/mQuat.h"

namespace {

void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 eps = 1e-5f) {
  for (S32 i = 0; i < 16; i++) EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
}

MatrixF matrixOf(const QuatF& q) {
  MatrixF m;
  q.setMatrix(&m);
  return m;
}

TEST(QuatF, ZeroQuaternionGivesIdentityMatrix) {
  MatrixF m(EulerF(0.3f, 0.2f, 0.1f), Point3F(1.0f, 2.0f, 3.0f));  // stale contents must go
  QuatF(0.0f, 0.0f, 0.0f, 0.0f).setMatrix(&m);
  EXPECT_TRUE(m.isIdentity());
  QuatF z(0.0f, 0.0f, 0.0f, 0.0f);
  // A zero quaternion has no length to divide by; the result must be the identity rather than NaN.
  z.normalize();
  EXPECT_TRUE(z.isIdentity());
}

TEST(QuatF, AxisAngleTurnsLikeTheMatrixRotations) {
  struct Case {
    const char* name;
    Point3F axis;
    EulerF euler;
  } cases[] = {
      {"z", Point3F(0, 0, 1), EulerF(0.0f, 0.0f, 0.9f)},
      {"x", Point3F(1, 0, 0), EulerF(0.9f, 0.0f, 0.0f)},
      {"y", Point3F(0, 1, 0), EulerF(0.0f, 0.9f, 0.0f)},
      {"unnormalised z", Point3F(0, 0, 5), EulerF(0.0f, 0.0f, 0.9f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The axis of length 5 must turn exactly like the unit one, so neither conversion may let the
    // axis length leak into the result.
    expectMatrixNear(matrixOf(QuatF(AngAxisF(c.axis, 0.9f))), MatrixF(c.euler));
    MatrixF viaAngAxis;
    AngAxisF(c.axis, 0.9f).setMatrix(&viaAngAxis);
    expectMatrixNear(viaAngAxis, MatrixF(c.euler));
  }
}

TEST(QuatF, MatrixAndEulerRoundTrips) {
  const EulerF cases[] = {EulerF(0.0f, 0.0f, 0.0f), EulerF(0.3f, -0.7f, 1.9f), EulerF(-1.2f, 2.5f, -0.4f),
                          EulerF(0.0f, 0.0f, 3.1f), EulerF(3.0f, 0.1f, 0.0f)};
  for (const EulerF& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    MatrixF m(e);
    // The turn of 3.1 about z is the hard case: the trace of its 3x3 part is 1 + 2cos(3.1), about
    // -1, and w is only about 0.02, so dividing by w alone would lose precision.
    QuatF q(m);
    EXPECT_NEAR(q.lenSquared(), 1.0f, 1e-5f);
    expectMatrixNear(matrixOf(q), m);
    expectMatrixNear(matrixOf(QuatF(e)), m);
  }
}

TEST(QuatF, MulComposesLikeMatrices) {
  QuatF a(EulerF(0.4f, 0.0f, 1.1f)), b(EulerF(-0.2f, 0.8f, 0.0f)), ab;
  ab.mul(a, b);
  expectMatrixNear(matrixOf(ab), matrixOf(a) * matrixOf(b));
  Point3F v(0.3f, -1.0f, 2.0f), viaMatrix;
  matrixOf(a).mulV(v, &viaMatrix);
  Point3F viaQuat = a.mulP(v);
  EXPECT_NEAR(viaQuat.x, viaMatrix.x, 1e-5f);
  EXPECT_NEAR(viaQuat.y, viaMatrix.y, 1e-5f);
  EXPECT_NEAR(viaQuat.z, viaMatrix.z, 1e-5f);
  QuatF inv = a, none;
  inv.inverse();
  none.mul(a, inv);
  EXPECT_TRUE(matrixOf(none).equal(MatrixF::Identity, 1e-5f));
}

TEST(QuatF, InterpolateEndpointsMidpointAndShortArc) {
  QuatF a(AngAxisF(Point3F(0, 0, 1), 0.0f)), b(AngAxisF(Point3F(0, 0, 1), 1.2f)), q;
  expectMatrixNear(matrixOf(q.interpolate(a, b, 0.0f)), matrixOf(a));
  expectMatrixNear(matrixOf(q.interpolate(a, b, 1.0f)), matrixOf(b));
  expectMatrixNear(matrixOf(q.interpolate(a, b, 0.5f)), MatrixF(EulerF(0.0f, 0.0f, 0.6f)));

  // -b is the same rotation as b: the blend must still go the short way (through 0.6, not 0.6+pi).
  QuatF negB(-b.x, -b.y, -b.z, -b.w);
  expectMatrixNear(matrixOf(q.interpolate(a, negB, 0.5f)), MatrixF(EulerF(0.0f, 0.0f, 0.6f)));

  // Nearly equal rotations take the straight blend and stay unit length.
  QuatF c(AngAxisF(Point3F(1, 0, 0), 0.001f));
  q.interpolate(a, c, 0.5f);
  EXPECT_NEAR(q.lenSquared(), 1.0f, 1e-6f);
}

TEST(AngAxisF, FromQuaternionRecoversAxisAndAngle) {
  AngAxisF aa(QuatF(AngAxisF(Point3F(0.0f, 3.0f, 4.0f), 0.7f)));
  EXPECT_NEAR(aa.angle, 0.7f, 1e-5f);
  EXPECT_NEAR(aa.axis.y, 0.6f, 1e-5f);
  EXPECT_NEAR(aa.axis.z, 0.8f, 1e-5f);
  // The braces matter: with parentheses this would declare a function. A rotation by nothing has
  // no axis of its own, yet the axis returned must still have unit length.
  AngAxisF none{QuatF()};
  EXPECT_FLOAT_EQ(none.angle, 0.0f);
  EXPECT_NEAR(none.axis.len(), 1.0f, 1e-6f);
}

}  // namespace
