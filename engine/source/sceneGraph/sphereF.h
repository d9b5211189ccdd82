#pragma once
// A sphere by centre and radius: the bounding sphere of a world box, and the query sphere that
// goes with a poly-list box.

#include "math/mPoint3.h"

class SphereF {
 public:
  Point3F center;
  F32 radius = 0.0f;

  SphereF() = default;
  SphereF(const Point3F& c, F32 r) : center(c), radius(r) {}

  bool isContained(const Point3F& p) const { return (p - center).lenSquared() <= radius * radius; }
  bool isIntersecting(const SphereF& s) const {
    F32 r = radius + s.radius;
    return (s.center - center).lenSquared() <= r * r;
  }
};
