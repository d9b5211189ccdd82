#pragma once
// A poly list that keeps everything it is given, in world space, unclipped.

#include "collision/storedPolyList.h"

class ConcretePolyList : public StoredPolyList {
 protected:
  void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                     U32 surfaceKey) override {
    storePolygon(verts, count, plane, material, surfaceKey);
  }
};
