#pragma once
// Contact records filled by the extruded poly list: where a swept box first touched polygons,
// and what it touched.

#include "math/mPoint3.h"

class SceneObject;

struct Collision {
  SceneObject* object = nullptr;
  Point3F point{0.0f, 0.0f, 0.0f};   // world space, highest point of the touched polygon part
  VectorF normal{0.0f, 0.0f, 1.0f};  // the polygon's plane normal
  F32 faceDot = 0.0f;                // -(normal . sweep direction): 1 for a head-on hit
  F32 distance = 0.0f;               // swept distance to the contact
  U32 material = 0;
};

// The contacts at the smallest contact fraction found so far.
struct CollisionList {
  static constexpr U32 MaxCollisions = 64;
  // "Lowest" hit height, what an empty list reports.
  static constexpr F32 NoHeight = -1.0e30f;

  U32 count = 0;
  F32 t = 1.0f;  // fraction of the sweep at which the contacts happen
  F32 maxHeight = NoHeight;
  Collision collision[MaxCollisions];

  void clear() {
    count = 0;
    t = 1.0f;
    maxHeight = NoHeight;
  }
  Collision& operator[](U32 i) { return collision[i]; }
  const Collision& operator[](U32 i) const { return collision[i]; }
};
