#pragma once
// Ground for the client's rays: the top face of a box, of any type, placed in the client
// container directly (no ghost needed). It removes itself from the container when deleted.

#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"

class GroundSlab : public SceneObject {
  typedef SceneObject Parent;

 public:
  GroundSlab(const Box3F& box, const MatrixF& at, U32 typeBits = StaticObjectType) {
    mTypeMask |= typeBits;
    setObjBox(box);
    setTransform(at);
    gClientContainer.addObject(this);
  }
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override {
    const Box3F& b = getObjBox();
    const F32 top = b.maxExtents.z;
    if (start.z < top || end.z > top || start.z == end.z)
      return false;
    const F32 t = (start.z - top) / (start.z - end.z);
    const Point3F p = start + (end - start) * t;
    if (p.x < b.minExtents.x || p.x > b.maxExtents.x || p.y < b.minExtents.y || p.y > b.maxExtents.y)
      return false;
    info->t = t;
    info->normal.set(0, 0, 1);
    return true;
  }
};
