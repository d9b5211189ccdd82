#pragma once
// Orientation helpers shared by cameras, weapons and the AI.

#include "math/mMatrix.h"

namespace MathUtils {
// A rotation whose forward axis (column 1) is the direction (normalised), right axis
// normalise(direction x z) and up axis right x direction. A vertical direction takes x as right.
MatrixF createOrientFromDir(const Point3F& direction);
// The unit vector (0, 1, 0) pitched about x then turned about z: Rz(yaw) Rx(pitch) (0, 1, 0).
void getVectorFromAngles(VectorF& vec, F32 yaw, F32 pitch);
// Inverse of getVectorFromAngles for a non-zero vector.
void getAnglesFromVector(const VectorF& vec, F32& yaw, F32& pitch);
}  // namespace MathUtils
