#include "math/mathUtils.h"

namespace MathUtils {

MatrixF createOrientFromDir(const Point3F& direction) {
  Point3F forward = direction;
  forward.normalize();
  Point3F right = mCross(forward, Point3F(0.0f, 0.0f, 1.0f));
  if (right.lenSquared() < 1e-12f)
    right.set(1.0f, 0.0f, 0.0f);
  else
    right.normalize();
  Point3F up = mCross(right, forward);
  MatrixF mat;
  mat.setColumn(0, right);
  mat.setColumn(1, forward);
  mat.setColumn(2, up);
  return mat;
}

void getVectorFromAngles(VectorF& vec, F32 yaw, F32 pitch) {
  MatrixF mat(EulerF(pitch, 0.0f, yaw));
  vec = mat.getForwardVector();
}

void getAnglesFromVector(const VectorF& vec, F32& yaw, F32& pitch) {
  // Forward of Rz(yaw) Rx(pitch) is (sin yaw cos pitch, cos yaw cos pitch, -sin pitch).
  yaw = mAtan2(vec.x, vec.y);
  pitch = mAtan2(-vec.z, mSqrt(vec.x * vec.x + vec.y * vec.y));
}

}  // namespace MathUtils
