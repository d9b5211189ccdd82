/*
 * Builds, decomposes, multiplies, inverts and compares 4x4 transforms. Products and the general
 * inverse gather their result in a local array before storing it, so the destination may also be
 * an operand. fullInverse handles any invertible matrix, while affineInverse is a shortcut that
 * holds only for an orthonormal rotation plus translation, the form isAffine tests for. The
 * mutators that return *this can be chained.
 */
#include "math/mMatrix.h"

#include "math/mBox.h"

MatrixF& MatrixF::identity() {
  // The diagonal lies at indices 0, 5, 10 and 15, since row * 4 + col equals row * 5 when row and
  // col match.
  for (S32 i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  return *this;
}

bool MatrixF::isIdentity() const {
  for (S32 i = 0; i < 16; i++)
    if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
  return true;
}

MatrixF& MatrixF::set(const EulerF& e) {
  F32 sx, cx, sy, cy, sz, cz;
  // With yaw pi/2 alone, m[1] becomes 1 and m[4] becomes -1, so the forward column turns from +y
  // to +x.
  mSinCos(e.x, sx, cx);
  mSinCos(e.y, sy, cy);
  mSinCos(e.z, sz, cz);
  // Rz(z) * Rx(x) * Ry(y) multiplied out.
  m[0] = cz * cy + sz * sx * sy;
  m[1] = sz * cx;
  m[2] = sz * sx * cy - cz * sy;
  m[3] = 0.0f;
  m[4] = cz * sx * sy - sz * cy;
  m[5] = cz * cx;
  m[6] = sz * sy + cz * sx * cy;
  m[7] = 0.0f;
  m[8] = cx * sy;
  m[9] = -sx;
  m[10] = cx * cy;
  m[11] = 0.0f;
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
  return *this;
}

MatrixF& MatrixF::set(const EulerF& e, const Point3F& position) {
  set(e);
  // Has to come after set(e), which zeroes the position column.
  setPosition(position);
  return *this;
}

EulerF MatrixF::toEuler() const {
  // m[9] = -sin(pitch); m[1], m[5] carry yaw and m[8], m[10] roll, each scaled by cos(pitch).
  F32 pitch = mAsin(-m[9]);
  // mAsin keeps pitch within -pi/2..pi/2, where its cosine is not negative, so the positive root
  // is the right one. The common factor then cancels inside each atan2.
  F32 cosPitch = mSqrt(m[1] * m[1] + m[5] * m[5]);
  if (cosPitch > 1e-6f) return EulerF(pitch, mAtan2(m[8], m[10]), mAtan2(m[1], m[5]));
  // Gimbal lock: only yaw - roll (pitch up) or yaw + roll (pitch down) is defined.
  F32 sx = -m[9] > 0.0f ? 1.0f : -1.0f;
  // With pitch up, m[0] is cos(yaw - roll) and m[2] is sin(yaw - roll). With pitch down they are
  // cos(yaw + roll) and -sin(yaw + roll), so multiplying by sx restores the sign.
  return EulerF(pitch, 0.0f, mAtan2(sx * m[2], m[0]));
}

MatrixF& MatrixF::mul(const MatrixF& a, const MatrixF& b) {
  // The one-operand mul and mulL pass *this as an operand, so writing straight into m would spoil
  // elements still to be read.
  F32 r[16];
  for (S32 row = 0; row < 4; row++)
    for (S32 col = 0; col < 4; col++)
      r[row * 4 + col] = a.m[row * 4] * b.m[col] + a.m[row * 4 + 1] * b.m[4 + col] +
                         a.m[row * 4 + 2] * b.m[8 + col] + a.m[row * 4 + 3] * b.m[12 + col];
  for (S32 i = 0; i < 16; i++) m[i] = r[i];
  return *this;
}

MatrixF& MatrixF::mul(const MatrixF& b) { return mul(*this, b); }

// Points are columns, so a is applied after the transform already held here.
MatrixF& MatrixF::mulL(const MatrixF& a) { return mul(a, *this); }

void MatrixF::mul(Point4F& p) const {
  // Every output component reads all four inputs, so p is replaced only once r is complete.
  Point4F r(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * p.w,
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7] * p.w,
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] * p.w,
            m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15] * p.w);
  p = r;
}

void MatrixF::mul(Box3F& box) const {
  // Each output extent gathers, per input axis, whichever input extent makes the term smaller or
  // larger: exact for the eight corners without transforming them.
  Point3F newMin(m[3], m[7], m[11]);
  Point3F newMax = newMin;
  for (S32 row = 0; row < 3; row++) {
    for (S32 col = 0; col < 3; col++) {
      // A coefficient of -2 with extents 1 and 3 gives -2 and -6: the minimum gains -6 and the
      // maximum -2. The bottom row is not used, so no perspective divide takes place.
      F32 a = m[row * 4 + col] * box.minExtents[col];
      F32 b = m[row * 4 + col] * box.maxExtents[col];
      newMin[row] += getMin(a, b);
      newMax[row] += getMax(a, b);
    }
  }
  box.set(newMin, newMax);
}

namespace {
// The 2x2 sub-determinants of the top (s) and bottom (c) row pairs; the determinant and the
// inverse are both built from them.
struct Minors {
  // Both sets run through the column pairs 01, 02, 03, 12, 13, 23 in that order. fullInverse
  // unpacks the fields by position, so their order must not change.
  F32 s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const F32* a)
      : s0(a[0] * a[5] - a[4] * a[1]), s1(a[0] * a[6] - a[4] * a[2]), s2(a[0] * a[7] - a[4] * a[3]),
        s3(a[1] * a[6] - a[5] * a[2]), s4(a[1] * a[7] - a[5] * a[3]), s5(a[2] * a[7] - a[6] * a[3]),
        c0(a[8] * a[13] - a[12] * a[9]), c1(a[8] * a[14] - a[12] * a[10]),
        c2(a[8] * a[15] - a[12] * a[11]), c3(a[9] * a[14] - a[13] * a[10]),
        c4(a[9] * a[15] - a[13] * a[11]), c5(a[10] * a[15] - a[14] * a[11]) {}
  // Each top minor is paired with the bottom minor of the two remaining columns, such as s0
  // (columns 0, 1) with c5 (columns 2, 3).
  F32 determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

F32 MatrixF::determinant() const { return Minors(m).determinant(); }

bool MatrixF::fullInverse() {
  // Cofactor expansion by 2x2 sub-determinants of the top and bottom row pairs.
  const F32* a = m;
  const Minors k(a);
  const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = k;
  F32 det = k.determinant();
  // Tested before anything is written, so a failure leaves m intact. Only an exact zero, infinity
  // or NaN is refused; a tiny determinant still goes through.
  if (det == 0.0f || !std::isfinite(det)) return false;
  F32 inv = 1.0f / det;
  // a points into m itself, so the result is collected here and copied back at the end.
  F32 r[16];
  r[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
  r[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
  r[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
  r[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
  r[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
  r[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
  r[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
  r[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
  r[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
  r[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
  r[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
  r[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
  r[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
  r[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
  r[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
  r[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
  for (S32 i = 0; i < 16; i++) m[i] = r[i];
  return true;
}

MatrixF& MatrixF::affineInverse() {
  // Inverting p' = R p + t gives p = R^T p' - R^T t. The loop below transposes only the 3x3 part,
  // leaving the position column alone.
  Point3F pos = getPosition();
  for (S32 row = 0; row < 3; row++)
    for (S32 col = row + 1; col < 3; col++) {
      F32 t = m[row * 4 + col];
      m[row * 4 + col] = m[col * 4 + row];
      m[col * 4 + row] = t;
    }
  // Must follow the transpose, since it needs the inverse rotation. With yaw pi/2 and position (1,
  // 0, 0), pos becomes (0, 1, 0) and the stored position (0, -1, 0).
  mulV(pos);
  setPosition(-pos);
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
  return *this;
}

// Starting col at row + 1 swaps each pair once; a full loop would swap everything back. A
// translation ends up in the bottom row.
MatrixF& MatrixF::transpose() {
  for (S32 row = 0; row < 4; row++)
    for (S32 col = row + 1; col < 4; col++) {
      F32 t = m[row * 4 + col];
      m[row * 4 + col] = m[col * 4 + row];
      m[col * 4 + row] = t;
    }
  return *this;
}

MatrixF& MatrixF::scale(const Point3F& s) {
  // Covers the bottom row as well, while column 3 is untouched, so the position is not scaled.
  for (S32 row = 0; row < 4; row++) {
    m[row * 4 + 0] *= s.x;
    m[row * 4 + 1] *= s.y;
    m[row * 4 + 2] *= s.z;
  }
  return *this;
}

MatrixF& MatrixF::normalize() {
  Point3F forward = getColumn3F(1);
  Point3F up = getColumn3F(2);
  forward.normalize();
  // The old up vector only fixes the plane for right. Up is then rebuilt from right and forward,
  // which makes all three perpendicular.
  Point3F right = mCross(forward, up);
  right.normalize();
  up = mCross(right, forward);
  setColumn(0, right);
  setColumn(1, forward);
  setColumn(2, up);
  return *this;
}

bool MatrixF::isAffine() const {
  constexpr F32 eps = 0.001f;
  // The bottom row is compared exactly; the tolerance applies only to the rotation.
  if (m[12] != 0.0f || m[13] != 0.0f || m[14] != 0.0f || m[15] != 1.0f) return false;
  Point3F c0 = getColumn3F(0), c1 = getColumn3F(1), c2 = getColumn3F(2);
  if (mFabs(c0.lenSquared() - 1.0f) > eps || mFabs(c1.lenSquared() - 1.0f) > eps ||
      mFabs(c2.lenSquared() - 1.0f) > eps)
    return false;
  if (mFabs(mDot(c0, c1)) > eps || mFabs(mDot(c0, c2)) > eps || mFabs(mDot(c1, c2)) > eps) return false;
  // A mirrored basis passes the length and angle tests, but its cross product points opposite to
  // c2.
  return mCross(c0, c1).equal(c2, eps);
}

// The tolerance is absolute and per element, the same for rotation and position; a difference of
// exactly epsilon still counts as equal.
bool MatrixF::equal(const MatrixF& o, F32 epsilon) const {
  for (S32 i = 0; i < 16; i++)
    if (mFabs(m[i] - o.m[i]) > epsilon) return false;
  return true;
}

bool MatrixF::operator==(const MatrixF& o) const {
  for (S32 i = 0; i < 16; i++)
    if (m[i] != o.m[i]) return false;
  return true;
}
