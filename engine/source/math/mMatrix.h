#pragma once
// 4x4 row-major matrix; points are columns (p' = M p), so the position sits in column 3 and the
// basis axes (right, forward, up) are columns 0, 1, 2. Element (row, col) is m[row * 4 + col].
//
// Rotations about an axis by angle a: about z maps (0, 1, 0) to (sin a, cos a, 0); about x maps
// (0, 1, 0) to (0, cos a, -sin a); about y maps (1, 0, 0) to (cos a, 0, sin a). A matrix from
// Euler angles (x pitch, y roll, z yaw) is Rz(z) Rx(x) Ry(y).

#include "math/mEulerF.h"
#include "math/mPoint3.h"
#include "math/mPoint4.h"

class Box3F;

class MatrixF {
 public:
  F32 m[16];

  // Identity.
  MatrixF() { identity(); }
  explicit MatrixF(const EulerF& e) { set(e); }
  MatrixF(const EulerF& e, const Point3F& position) { set(e, position); }

  static const MatrixF Identity;

  static constexpr S32 idx(S32 row, S32 col) { return row * 4 + col; }

  MatrixF& identity();
  bool isIdentity() const;
  // Rotation from Euler angles; the position becomes zero.
  MatrixF& set(const EulerF& e);
  MatrixF& set(const EulerF& e, const Point3F& position);
  // The Euler angles (x pitch, y roll, z yaw) of the rotation part, as set(EulerF) builds it. At
  // pitch +-pi/2 roll is folded into yaw (roll 0).
  EulerF toEuler() const;

  // --- element access
  F32& operator[](S32 i) { return m[i]; }
  F32 operator[](S32 i) const { return m[i]; }
  F32& operator()(S32 row, S32 col) { return m[idx(row, col)]; }
  F32 operator()(S32 row, S32 col) const { return m[idx(row, col)]; }
  operator F32*() { return m; }
  operator const F32*() const { return m; }

  void getColumn(S32 col, Point3F* out) const { out->set(m[col], m[4 + col], m[8 + col]); }
  void getColumn(S32 col, Point4F* out) const { out->set(m[col], m[4 + col], m[8 + col], m[12 + col]); }
  Point3F getColumn3F(S32 col) const { return {m[col], m[4 + col], m[8 + col]}; }
  void setColumn(S32 col, const Point3F& v) {
    m[col] = v.x;
    m[4 + col] = v.y;
    m[8 + col] = v.z;
  }
  void setColumn(S32 col, const Point4F& v) {
    m[col] = v.x;
    m[4 + col] = v.y;
    m[8 + col] = v.z;
    m[12 + col] = v.w;
  }
  void getRow(S32 row, Point3F* out) const { out->set(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }
  void getRow(S32 row, Point4F* out) const {
    out->set(m[row * 4], m[row * 4 + 1], m[row * 4 + 2], m[row * 4 + 3]);
  }
  void setRow(S32 row, const Point3F& v) {
    m[row * 4] = v.x;
    m[row * 4 + 1] = v.y;
    m[row * 4 + 2] = v.z;
  }
  void setRow(S32 row, const Point4F& v) {
    m[row * 4] = v.x;
    m[row * 4 + 1] = v.y;
    m[row * 4 + 2] = v.z;
    m[row * 4 + 3] = v.w;
  }

  Point3F getPosition() const { return getColumn3F(3); }
  void setPosition(const Point3F& p) { setColumn(3, p); }
  Point3F getRightVector() const { return getColumn3F(0); }
  Point3F getForwardVector() const { return getColumn3F(1); }
  Point3F getUpVector() const { return getColumn3F(2); }

  // --- products
  MatrixF& mul(const MatrixF& a, const MatrixF& b);  // this = a * b
  MatrixF& mul(const MatrixF& b);                    // this = this * b
  MatrixF& mulL(const MatrixF& a);                   // this = a * this
  MatrixF operator*(const MatrixF& b) const {
    MatrixF r;
    r.mul(*this, b);
    return r;
  }
  MatrixF& operator*=(const MatrixF& b) { return mul(b); }

  // Points take the translation, vectors do not. In place, or into *out.
  void mulP(Point3F& p) const { mulP(Point3F(p), &p); }
  void mulP(const Point3F& p, Point3F* out) const {
    out->set(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
             m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
  }
  void mulV(Point3F& v) const { mulV(Point3F(v), &v); }
  void mulV(const Point3F& v, Point3F* out) const {
    out->set(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
             m[8] * v.x + m[9] * v.y + m[10] * v.z);
  }
  void mul(Point4F& p) const;
  // The axis-aligned box bounding the transformed box.
  void mul(Box3F& box) const;

  // --- inversion and friends
  F32 determinant() const;
  // General inverse; a singular matrix is left unchanged and false returned.
  bool fullInverse();
  MatrixF& inverse() {
    fullInverse();
    return *this;
  }
  // Inverse of a rotation (orthonormal 3x3) plus translation: transpose and back-rotated position.
  MatrixF& affineInverse();
  MatrixF& transpose();
  MatrixF& transposeTo(MatrixF* out) const {
    *out = *this;
    return out->transpose();
  }
  // Multiplies the basis columns by the scale's components (this = this * S).
  MatrixF& scale(const Point3F& s);
  // Re-orthonormalises the rotation keeping the forward (column 1) direction.
  MatrixF& normalize();
  // Bottom row (0, 0, 0, 1) and an orthonormal, right-handed rotation.
  bool isAffine() const;

  bool equal(const MatrixF& o, F32 epsilon = POINT_EPSILON) const;
  bool operator==(const MatrixF& o) const;
  bool operator!=(const MatrixF& o) const { return !(*this == o); }
};

inline const MatrixF MatrixF::Identity;
