/*
 * Checks the direction and angle helpers, then the scalar math wrappers at their edges. The
 * expected values fix the axes: forward is +y, right is +x and up is +z, with positive yaw turning
 * towards +x and positive pitch turning down.
 */
#include <gtest/gtest.h>

#include "math/mathUtils.h"

namespace {

void expectNear(const Point3F& actual, const Point3F& expected, F32 eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(MathUtils, OrientFromDirBuildsRightHandedBasis) {
  const Point3F dirs[] = {Point3F(0, 1, 0), Point3F(3, -1, 0.5f), Point3F(0, 0, 1), Point3F(0, 0, -2),
                          Point3F(0, 0, 0)};
  for (const Point3F& d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
    MatrixF m = MathUtils::createOrientFromDir(d);
    EXPECT_TRUE(m.isAffine());
    Point3F unit = d;
    unit.normalize();
    // For the zero direction this compares the forward vector with whatever normalize makes of a
    // zero vector, so the two must agree.
    expectNear(m.getForwardVector(), unit);
    EXPECT_NEAR(m.getRightVector().z, 0.0f, 1e-6f);  // right stays horizontal
  }
  MatrixF level = MathUtils::createOrientFromDir(Point3F(1, 0, 0));
  // Right is forward cross up: (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
  expectNear(level.getRightVector(), Point3F(0, -1, 0));
  expectNear(level.getUpVector(), Point3F(0, 0, 1));
}

TEST(MathUtils, VectorFromAnglesFollowsRotationConventions) {
  VectorF v;
  MathUtils::getVectorFromAngles(v, 0.0f, 0.0f);
  expectNear(v, Point3F(0, 1, 0));
  MathUtils::getVectorFromAngles(v, M_HALFPI_F, 0.0f);
  expectNear(v, Point3F(1, 0, 0));
  MathUtils::getVectorFromAngles(v, 0.0f, M_HALFPI_F);
  expectNear(v, Point3F(0, 0, -1));
  // Yaw stays within pi and pitch within half pi of zero; beyond that another pair of angles gives
  // the same direction and the round trip could not return the input.
  for (F32 yaw : {-2.0f, 0.3f, 2.9f})
    for (F32 pitch : {-1.2f, 0.0f, 0.7f}) {
      MathUtils::getVectorFromAngles(v, yaw, pitch);
      EXPECT_NEAR(v.len(), 1.0f, 1e-5f);
      F32 y2, p2;
      MathUtils::getAnglesFromVector(v, y2, p2);
      EXPECT_NEAR(y2, yaw, 1e-4f);
      EXPECT_NEAR(p2, pitch, 1e-4f);
    }
}

TEST(MathFn, InverseTrigClampsInsteadOfNaN) {
  EXPECT_FLOAT_EQ(mAsin(1.0000001f), M_HALFPI_F);
  EXPECT_FLOAT_EQ(mAcos(-1.5f), M_PI_F);
  EXPECT_FLOAT_EQ(mAtan2(1.0f, 0.0f), M_HALFPI_F);  // y first
  EXPECT_FLOAT_EQ(mClampF(5.0f, -1.0f, 1.0f), 1.0f);
  EXPECT_EQ(mClamp(-7, 0, 3), 0);
  EXPECT_NEAR(mDegToRad(180.0f), M_PI_F, 1e-6f);
  EXPECT_NEAR(mRadToDeg(M_HALFPI_F), 90.0f, 1e-4f);
  EXPECT_TRUE(mIsZero(1e-7f));
  EXPECT_FALSE(mIsZero(1e-3f));
  EXPECT_FLOAT_EQ(mLerp(2.0f, 4.0f, 0.25f), 2.5f);
}

}  // namespace
