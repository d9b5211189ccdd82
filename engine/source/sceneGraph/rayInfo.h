#pragma once
// The result of a ray cast. An object's own castRay fills it in object space (t, normal,
// material, face; the point optionally); the container turns it into world space and fills in
// the object and the world point from t.

#include "math/mPoint3.h"

class SceneObject;

struct RayInfo {
  SceneObject* object = nullptr;
  Point3F point;                  // where the ray hit
  Point3F normal{0.0f, 0.0f, 1.0f};   // of the surface hit, unit length
  F32 t = 1.0f;                   // fraction 0..1 from start to end
  S32 material = 0;               // material index of the surface hit; 0 when it has none
  S32 face = -1;                  // face index within the object; -1 when unknown
  F32 distance = 0.0f;            // t times the ray's length, filled by the container
};
