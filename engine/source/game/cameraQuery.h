#pragma once
// The camera a 3-D view draws the world from, filled each frame.

#include "math/mMatrix.h"

class SimObject;

struct CameraQuery {
  SimObject* object = nullptr;   // the object the camera belongs to
  F32 nearPlane = 0.0f;
  F32 farPlane = 0.0f;
  F32 fov = 0.0f;                // radians
  bool ortho = false;
  MatrixF cameraMatrix;
};
