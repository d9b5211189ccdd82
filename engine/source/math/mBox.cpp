#include "math/mBox.h"

bool Box3F::collideLine(const Point3F& start, const Point3F& end, F32* t, Point3F* normal) const {
  // Slab test: the segment is inside the box between the latest entry and the earliest exit.
  Point3F dir = end - start;
  F32 enter = 0.0f;
  F32 leave = 1.0f;
  S32 enterAxis = -1;
  F32 enterSign = 0.0f;
  for (S32 axis = 0; axis < 3; axis++) {
    F32 s = start[axis];
    F32 d = dir[axis];
    F32 lo = minExtents[axis];
    F32 hi = maxExtents[axis];
    if (d == 0.0f) {
      if (s < lo || s > hi) return false;
      continue;
    }
    F32 t0 = (lo - s) / d;
    F32 t1 = (hi - s) / d;
    F32 sign = -1.0f;  // entering through the min face
    if (t0 > t1) {
      F32 tmp = t0;
      t0 = t1;
      t1 = tmp;
      sign = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      enterAxis = axis;
      enterSign = sign;
    }
    if (t1 < leave) leave = t1;
    if (enter > leave) return false;
  }
  *t = enter;
  normal->set(0.0f, 0.0f, 0.0f);
  if (enterAxis >= 0) (*normal)[enterAxis] = enterSign;
  return true;
}
