#pragma once
// Rotations as unit quaternions and as angle about an axis. A rotation about an axis by angle a
// turns the same way as the MatrixF rotations (about z by a maps (0, 1, 0) to (sin a, cos a, 0)).

#include "math/mEulerF.h"
#include "math/mPoint3.h"

class MatrixF;
class QuatF;

class AngAxisF {
 public:
  Point3F axis{0.0f, 0.0f, 1.0f};
  F32 angle = 0.0f;

  AngAxisF() = default;
  AngAxisF(const Point3F& _axis, F32 _angle) { set(_axis, _angle); }
  explicit AngAxisF(const QuatF& q) { set(q); }

  // The axis is normalised (a zero axis becomes z).
  AngAxisF& set(const Point3F& _axis, F32 _angle);
  AngAxisF& set(const QuatF& q);
  MatrixF* setMatrix(MatrixF* mat) const;
};

class QuatF {
 public:
  F32 x = 0.0f;
  F32 y = 0.0f;
  F32 z = 0.0f;
  F32 w = 1.0f;

  QuatF() = default;  // identity
  QuatF(F32 _x, F32 _y, F32 _z, F32 _w) : x(_x), y(_y), z(_z), w(_w) {}
  explicit QuatF(const EulerF& e) { set(e); }
  explicit QuatF(const AngAxisF& a) { set(a); }
  explicit QuatF(const MatrixF& m) { set(m); }

  QuatF& set(F32 _x, F32 _y, F32 _z, F32 _w) {
    x = _x;
    y = _y;
    z = _z;
    w = _w;
    return *this;
  }
  QuatF& set(const EulerF& e);
  QuatF& set(const AngAxisF& a);
  // From the rotation part of the matrix (assumed orthonormal).
  QuatF& set(const MatrixF& m);
  // The rotation as a matrix with zero position. A zero quaternion gives the identity; others are
  // used as if normalised.
  MatrixF* setMatrix(MatrixF* mat) const;

  QuatF& identity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }
  bool isIdentity() const;
  F32 lenSquared() const { return x * x + y * y + z * z + w * w; }
  // Unit length; a zero quaternion becomes the identity.
  QuatF& normalize();
  // The opposite rotation (conjugate of a unit quaternion).
  QuatF& inverse() {
    x = -x;
    y = -y;
    z = -z;
    return *this;
  }
  F32 dot(const QuatF& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

  // The rotation that applies b first, then a: its matrix is matrix(a) * matrix(b).
  QuatF& mul(const QuatF& a, const QuatF& b);
  // Rotates a vector.
  Point3F mulP(const Point3F& v) const;

  // Spherical interpolation along the shorter arc from a (t = 0) to b (t = 1).
  QuatF& interpolate(const QuatF& a, const QuatF& b, F32 t);
  static QuatF slerp(const QuatF& a, const QuatF& b, F32 t) {
    QuatF q;
    q.interpolate(a, b, t);
    return q;
  }

  bool operator==(const QuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const QuatF& q) const { return !(*this == q); }
};
