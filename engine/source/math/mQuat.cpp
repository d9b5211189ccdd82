#include "math/mQuat.h"

#include "math/mMatrix.h"

AngAxisF& AngAxisF::set(const Point3F& _axis, F32 _angle) {
  axis = _axis;
  axis.normalize();
  angle = _angle;
  return *this;
}

AngAxisF& AngAxisF::set(const QuatF& q) {
  QuatF n = q;
  n.normalize();
  angle = 2.0f * mAcos(n.w);
  F32 s = mSqrt(getMax(0.0f, 1.0f - n.w * n.w));
  if (s < 1e-6f)
    axis.set(0.0f, 0.0f, 1.0f);  // no rotation: any axis will do
  else
    axis.set(n.x / s, n.y / s, n.z / s);
  return *this;
}

MatrixF* AngAxisF::setMatrix(MatrixF* mat) const { return QuatF(*this).setMatrix(mat); }

QuatF& QuatF::set(const EulerF& e) {
  // Through the matrix, so Euler angles mean exactly what MatrixF::set(EulerF) makes of them.
  MatrixF mat(e);
  return set(mat);
}

QuatF& QuatF::set(const AngAxisF& a) {
  Point3F axis = a.axis;
  axis.normalize();
  F32 s, c;
  mSinCos(a.angle * 0.5f, s, c);
  return set(axis.x * s, axis.y * s, axis.z * s, c);
}

QuatF& QuatF::set(const MatrixF& mat) {
  const F32* m = mat.m;
  F32 trace = m[0] + m[5] + m[10];
  // Branch on the largest diagonal term so the square root never sees a tiny value.
  if (trace > 0.0f) {
    F32 s = mSqrt(trace + 1.0f) * 2.0f;
    w = 0.25f * s;
    x = (m[6] - m[9]) / s;
    y = (m[8] - m[2]) / s;
    z = (m[1] - m[4]) / s;
  } else if (m[0] > m[5] && m[0] > m[10]) {
    F32 s = mSqrt(getMax(0.0f, 1.0f + m[0] - m[5] - m[10])) * 2.0f;
    x = 0.25f * s;
    w = (m[6] - m[9]) / s;
    y = (m[1] + m[4]) / s;
    z = (m[2] + m[8]) / s;
  } else if (m[5] > m[10]) {
    F32 s = mSqrt(getMax(0.0f, 1.0f + m[5] - m[0] - m[10])) * 2.0f;
    y = 0.25f * s;
    w = (m[8] - m[2]) / s;
    x = (m[1] + m[4]) / s;
    z = (m[6] + m[9]) / s;
  } else {
    F32 s = mSqrt(getMax(0.0f, 1.0f + m[10] - m[0] - m[5])) * 2.0f;
    if (s == 0.0f)  // not a rotation at all (e.g. a zero matrix)
      return identity();
    z = 0.25f * s;
    w = (m[1] - m[4]) / s;
    x = (m[2] + m[8]) / s;
    y = (m[6] + m[9]) / s;
  }
  return normalize();
}

MatrixF* QuatF::setMatrix(MatrixF* mat) const {
  F32 l2 = lenSquared();
  mat->identity();
  if (!(l2 > 0.0f) || !std::isfinite(l2)) return mat;
  F32 s = 2.0f / l2;  // folds the normalisation into the products
  F32 xs = x * s, ys = y * s, zs = z * s;
  F32 wx = w * xs, wy = w * ys, wz = w * zs;
  F32 xx = x * xs, xy = x * ys, xz = x * zs;
  F32 yy = y * ys, yz = y * zs, zz = z * zs;
  F32* m = mat->m;
  m[0] = 1.0f - (yy + zz);
  m[1] = xy + wz;
  m[2] = xz - wy;
  m[4] = xy - wz;
  m[5] = 1.0f - (xx + zz);
  m[6] = yz + wx;
  m[8] = xz + wy;
  m[9] = yz - wx;
  m[10] = 1.0f - (xx + yy);
  return mat;
}

bool QuatF::isIdentity() const {
  constexpr F32 eps = 1e-6f;
  return mFabs(x) < eps && mFabs(y) < eps && mFabs(z) < eps && mFabs(mFabs(w) - 1.0f) < eps;
}

QuatF& QuatF::normalize() {
  F32 l2 = lenSquared();
  if (!(l2 > 0.0f) || !std::isfinite(l2)) return identity();
  F32 inv = 1.0f / mSqrt(l2);
  x *= inv;
  y *= inv;
  z *= inv;
  w *= inv;
  return *this;
}

QuatF& QuatF::mul(const QuatF& a, const QuatF& b) {
  // Our matrices are the transposes of the textbook ones, so matrix(a) * matrix(b) is the
  // textbook product b * a.
  QuatF r;
  r.w = b.w * a.w - (b.x * a.x + b.y * a.y + b.z * a.z);
  r.x = b.w * a.x + a.w * b.x + (b.y * a.z - b.z * a.y);
  r.y = b.w * a.y + a.w * b.y + (b.z * a.x - b.x * a.z);
  r.z = b.w * a.z + a.w * b.z + (b.x * a.y - b.y * a.x);
  *this = r;
  return *this;
}

Point3F QuatF::mulP(const Point3F& v) const {
  MatrixF mat;
  setMatrix(&mat);
  Point3F r;
  mat.mulV(v, &r);
  return r;
}

QuatF& QuatF::interpolate(const QuatF& a, const QuatF& b, F32 t) {
  F32 cosOmega = a.dot(b);
  QuatF to = b;
  if (cosOmega < 0.0f) {  // q and -q are the same rotation: take the shorter way round
    cosOmega = -cosOmega;
    to.set(-b.x, -b.y, -b.z, -b.w);
  }
  F32 fromScale, toScale;
  if (cosOmega < 0.9999f) {
    F32 omega = mAcos(cosOmega);
    F32 invSin = 1.0f / mSin(omega);
    fromScale = mSin((1.0f - t) * omega) * invSin;
    toScale = mSin(t * omega) * invSin;
  } else {  // nearly equal: a straight blend avoids dividing by ~0
    fromScale = 1.0f - t;
    toScale = t;
  }
  set(a.x * fromScale + to.x * toScale, a.y * fromScale + to.y * toScale, a.z * fromScale + to.z * toScale,
      a.w * fromScale + to.w * toScale);
  return normalize();
}
