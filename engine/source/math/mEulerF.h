#pragma once
// Euler angles in radians: x pitch, y roll, z yaw. A rotation built from them is Rz(z) Rx(x) Ry(y).

#include "math/mPoint3.h"

class EulerF : public Point3F {
 public:
  constexpr EulerF() = default;
  constexpr EulerF(F32 pitch, F32 roll, F32 yaw) : Point3F(pitch, roll, yaw) {}
  constexpr EulerF(const Point3F& p) : Point3F(p) {}
};
