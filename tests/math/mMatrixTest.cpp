/*
 * Pins the conventions of MatrixF with numbers: row-major elements, column vectors on the right of
 * the matrix, and the position in column 3. Rotation tests build on single-axis matrices, and most
 * others on one shared rotation plus translation. Results are checked against a second route, such
 * as a product against separate steps or an inverse against the identity. Changing the
 * multiplication order or a rotation's sign would break several tests at once.
 */
#include <gtest/gtest.h>

#include "math/mBox.h"
#include "math/mMatrix.h"

namespace {

void expectNear(const Point3F& actual, const Point3F& expected, F32 eps = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// The index runs along rows, so a failure at element 7 means row 1, column 3.
void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 eps = 1e-5f) {
  for (S32 i = 0; i < 16; i++) EXPECT_NEAR(a[i], b[i], eps) << "element " << i;
}

MatrixF rotX(F32 a) { return MatrixF(EulerF(a, 0.0f, 0.0f)); }
MatrixF rotY(F32 a) { return MatrixF(EulerF(0.0f, a, 0.0f)); }
MatrixF rotZ(F32 a) { return MatrixF(EulerF(0.0f, 0.0f, a)); }

// A rotation and translation that exercises every element.
MatrixF sampleTransform() { return MatrixF(EulerF(0.3f, -0.7f, 1.9f), Point3F(4.0f, -2.0f, 7.5f)); }

// Positive angles turn clockwise when seen from the positive end of the axis: a quarter turn about
// z takes +y to +x. This is opposite to the common counter-clockwise convention, so formulas taken
// from elsewhere may need their signs changed.
TEST(MatrixRotation, SingleAxisConventions) {
  struct Case {
    const char* axis;
    MatrixF (*make)(F32);
    Point3F input;
    Point3F (*expected)(F32);
  } cases[] = {
      {"z", rotZ, Point3F(0, 1, 0), [](F32 a) { return Point3F(mSin(a), mCos(a), 0.0f); }},
      {"x", rotX, Point3F(0, 1, 0), [](F32 a) { return Point3F(0.0f, mCos(a), -mSin(a)); }},
      {"y", rotY, Point3F(1, 0, 0), [](F32 a) { return Point3F(mCos(a), 0.0f, mSin(a)); }},
  };
  for (const Case& c : cases) {
    for (F32 angle : {0.4f, M_HALFPI_F, -2.5f}) {
      SCOPED_TRACE(testing::Message() << "axis " << c.axis << " angle " << angle);
      Point3F out;
      c.make(angle).mulV(c.input, &out);
      expectNear(out, c.expected(angle));
      EXPECT_TRUE(c.make(angle).isAffine());
    }
  }
}

TEST(MatrixRotation, EulerComposesZThenXThenY) {
  const EulerF e(0.6f, -1.1f, 2.3f);
  // Vectors stand on the right, so the rightmost factor acts first: a vector is turned about y,
  // then x, then z.
  MatrixF expected = rotZ(e.z) * rotX(e.x) * rotY(e.y);
  expectMatrixNear(MatrixF(e), expected);

  // Any other order gives a different matrix for these angles, so the test pins the order.
  MatrixF wrong = rotZ(e.z) * rotY(e.y) * rotX(e.x);
  EXPECT_FALSE(MatrixF(e).equal(wrong, 1e-3f));

  MatrixF placed(e, Point3F(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(placed.getPosition(), Point3F(1.0f, 2.0f, 3.0f));
  Point3F v(0.2f, 0.9f, -0.4f), fromPlaced, fromRot;
  // mulV ignores the translation, so the placed matrix must turn the vector just as the pure
  // rotation does.
  placed.mulV(v, &fromPlaced);
  expected.mulV(v, &fromRot);
  expectNear(fromPlaced, fromRot);
}

TEST(MatrixRotation, ToEulerRoundTrips) {
  // Every x angle here lies within a quarter turn of zero, and y and z within half a turn. In that
  // range a matrix has one set of angles, so they can be compared directly; at exactly a quarter
  // turn only the rebuilt matrix can be.
  const EulerF cases[] = {
      EulerF(0.0f, 0.0f, 0.0f),  EulerF(0.5f, 0.0f, 0.0f),  EulerF(0.0f, 0.5f, 0.0f),
      EulerF(0.0f, 0.0f, -2.9f), EulerF(0.3f, -0.7f, 1.9f), EulerF(-1.2f, 2.5f, -0.4f),
  };
  for (const EulerF& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    EulerF back = MatrixF(e).toEuler();
    expectNear(back, e, 1e-4f);
  }
  // Straight up: roll and yaw are one freedom; the angles found rebuild the same matrix.
  MatrixF locked(EulerF(M_HALFPI_F, 0.4f, 1.0f));
  expectMatrixNear(MatrixF(locked.toEuler()), locked, 1e-4f);
  MatrixF lockedDown(EulerF(-M_HALFPI_F, 0.4f, 1.0f));
  expectMatrixNear(MatrixF(lockedDown.toEuler()), lockedDown, 1e-4f);
}

TEST(MatrixInverse, RoundTripsToIdentity) {
  MatrixF m = sampleTransform();
  m.scale(Point3F(2.0f, 0.5f, 3.0f));
  m[12] = 0.1f;  // not affine: the general inverse must cope with the bottom row too
  MatrixF inv = m;
  ASSERT_TRUE(inv.fullInverse());
  expectMatrixNear(m * inv, MatrixF::Identity, 1e-4f);
  expectMatrixNear(inv * m, MatrixF::Identity, 1e-4f);
}

TEST(MatrixInverse, SingularMatrixIsLeftUnchanged) {
  MatrixF m = sampleTransform();
  // A zero y scale empties column 1, so no inverse exists. Both inverse calls must then keep the
  // old contents, so that a caller never ends up with a half-computed matrix.
  m.scale(Point3F(1.0f, 0.0f, 1.0f));
  MatrixF before = m;
  EXPECT_FALSE(m.fullInverse());
  EXPECT_EQ(m, before);
  m.inverse();
  EXPECT_EQ(m, before);
}

// The two inverses are compared only for rotation plus translation; this gives no assurance for a
// scaled matrix.
TEST(MatrixInverse, AffineInverseMatchesFullInverseForRigidTransforms) {
  MatrixF m = sampleTransform();
  MatrixF affine = m, full = m;
  affine.affineInverse();
  full.fullInverse();
  expectMatrixNear(affine, full, 1e-5f);
  Point3F p(1.0f, -3.0f, 0.5f), there, back;
  m.mulP(p, &there);
  affine.mulP(there, &back);
  expectNear(back, p, 1e-4f);
}

TEST(MatrixAccess, RowsColumnsAndPosition) {
  MatrixF m;
  EXPECT_TRUE(m.isIdentity());
  m.setColumn(3, Point3F(5.0f, 6.0f, 7.0f));
  EXPECT_EQ(m.getPosition(), Point3F(5.0f, 6.0f, 7.0f));
  EXPECT_EQ(m(0, 3), 5.0f);
  EXPECT_EQ(m[7], 6.0f);  // row-major: element (1, 3)
  m.setRow(2, Point4F(1.0f, 2.0f, 3.0f, 4.0f));
  Point4F row;
  m.getRow(2, &row);
  EXPECT_EQ(row, Point4F(1.0f, 2.0f, 3.0f, 4.0f));
  Point4F col;
  m.getColumn(3, &col);
  // setRow replaced the 7 in row 2 with 4. The last 1 is still the identity's, because setting a
  // column from three values leaves the bottom row alone.
  EXPECT_EQ(col, Point4F(5.0f, 6.0f, 4.0f, 1.0f));
  MatrixF t = m;
  t.transpose();
  for (S32 r = 0; r < 4; r++)
    for (S32 c = 0; c < 4; c++) EXPECT_EQ(t(r, c), m(c, r));
}

TEST(MatrixProducts, PointsTakeTranslationVectorsDoNot) {
  MatrixF m = rotZ(M_HALFPI_F);
  m.setPosition(Point3F(10.0f, 0.0f, 0.0f));
  Point3F p(0.0f, 1.0f, 0.0f);
  m.mulP(p);
  // The quarter turn takes (0, 1, 0) to (1, 0, 0), and the translation then adds 10 to x. A
  // Point4F with w 1 moves the same way.
  expectNear(p, Point3F(11.0f, 0.0f, 0.0f));
  Point3F v(0.0f, 1.0f, 0.0f);
  m.mulV(v);
  expectNear(v, Point3F(1.0f, 0.0f, 0.0f));
  Point4F h(0.0f, 1.0f, 0.0f, 1.0f);
  m.mul(h);
  expectNear(h.asPoint3F(), Point3F(11.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(h.w, 1.0f);

  // mul puts its argument on the right, so the product applies b first and then a. mulL puts it on
  // the left, which gives b * a.
  MatrixF a = sampleTransform(), b = rotX(0.8f), ab = a;
  ab.mul(b);
  Point3F q(0.5f, 0.25f, -1.0f), viaProduct, viaSteps;
  ab.mulP(q, &viaProduct);
  b.mulP(q, &viaSteps);
  a.mulP(viaSteps);
  expectNear(viaProduct, viaSteps, 1e-4f);
  MatrixF ba = a;
  ba.mulL(b);
  expectMatrixNear(ba, b * a);
}

TEST(MatrixProducts, BoxBoundsTheTransformedCorners) {
  MatrixF m = sampleTransform();
  Box3F box(-1.0f, -2.0f, 0.0f, 3.0f, 1.0f, 0.5f);
  // Starts inside out, so the first corner sets both the minimum and the maximum.
  Box3F expected(F32_MAX, F32_MAX, F32_MAX, -F32_MAX, -F32_MAX, -F32_MAX);
  // Each bit of i picks an end on one axis: 5 is binary 101, so maximum x, minimum y and maximum
  // z.
  for (S32 i = 0; i < 8; i++) {
    Point3F corner((i & 1) ? box.maxExtents.x : box.minExtents.x,
                   (i & 2) ? box.maxExtents.y : box.minExtents.y,
                   (i & 4) ? box.maxExtents.z : box.minExtents.z);
    m.mulP(corner);
    expected.extend(corner);
  }
  m.mul(box);
  expectNear(box.minExtents, expected.minExtents, 1e-4f);
  expectNear(box.maxExtents, expected.maxExtents, 1e-4f);
}

// isAffine asks for a rigid transform: scaled axes, a mirrored basis or a changed bottom row each
// make it false. Scaling stretches the basis columns and keeps the position, which is why
// normalize can restore the original.
TEST(MatrixShape, ScaleNormalizeAndAffineTest) {
  MatrixF m = sampleTransform();
  EXPECT_TRUE(m.isAffine());
  MatrixF scaled = m;
  scaled.scale(Point3F(2.0f, 3.0f, 4.0f));
  EXPECT_FALSE(scaled.isAffine());
  EXPECT_NEAR(scaled.getColumn3F(1).len(), 3.0f, 1e-5f);
  EXPECT_EQ(scaled.getPosition(), m.getPosition());
  scaled.normalize();
  EXPECT_TRUE(scaled.isAffine());
  expectMatrixNear(scaled, m, 1e-5f);

  MatrixF mirrored;
  mirrored.scale(Point3F(-1.0f, 1.0f, 1.0f));
  EXPECT_FALSE(mirrored.isAffine());  // left-handed basis
  MatrixF projective;
  projective[14] = 1.0f;
  EXPECT_FALSE(projective.isAffine());
}

}  // namespace
