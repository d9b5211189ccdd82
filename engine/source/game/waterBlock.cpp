/*
 * Keeps a box of water in the scene and answers point and ray tests against it. isUnderwater
 * compares with the world box, while castRay works on mObjBox and so expects its ray in object
 * space. Updates send transform and scale together behind one flag.
 */
#include "game/waterBlock.h"

#include "core/bitStream.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CONOBJECT(WaterBlock);

WaterBlock::WaterBlock() {
  mTypeMask |= WaterObjectType;
  mNetFlags.set(Ghostable | ScopeAlways);
  mObjBox = Box3F(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
}

bool WaterBlock::onAdd() {
  if (!Parent::onAdd()) return false;
  // The world box must be current before the scene takes the object in.
  resetWorldBox();
  addToScene();
  return true;
}

void WaterBlock::onRemove() {
  removeFromScene();
  Parent::onRemove();
}

bool WaterBlock::isUnderwater(const Point3F& point) const {
  const Box3F& box = getWorldBox();
  // With the surface at 10, a point at z 9.99 is under water and one at 9.996 is not.
  return point.x >= box.minExtents.x && point.x <= box.maxExtents.x && point.y >= box.minExtents.y &&
         point.y <= box.maxExtents.y && point.z >= box.minExtents.z && point.z < box.maxExtents.z - 0.005f;
}

bool WaterBlock::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  const F32 top = mObjBox.maxExtents.z;
  const F32 dz = end.z - start.z;
  // A level ray never crosses the surface plane, and dz is the divisor below.
  if (dz == 0.0f) return false;
  // From z 3 to z -1 with the top at 1, t is (1 - 3) / -4 = 0.5.
  const F32 t = (top - start.z) / dz;
  if (t < 0.0f || t > 1.0f) return false;
  Point3F hit = start + (end - start) * t;
  if (hit.x < mObjBox.minExtents.x || hit.x > mObjBox.maxExtents.x || hit.y < mObjBox.minExtents.y ||
      hit.y > mObjBox.maxExtents.y)
    return false;
  info->t = t;
  info->point = hit;
  info->normal.set(0.0f, 0.0f, 1.0f);
  info->material = 0;
  info->face = -1;
  return true;
}

U32 WaterBlock::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 retMask = Parent::packUpdate(conn, mask, stream);
  // The flag is written even when the bit is clear, because unpackUpdate always reads it.
  if (stream->writeFlag(mask & UpdateMask)) {
    stream->writeAffineTransform(getTransform());
    stream->write(getScale().x);
    stream->write(getScale().y);
    stream->write(getScale().z);
  }
  return retMask;
}

void WaterBlock::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    MatrixF mat;
    stream->readAffineTransform(&mat);
    Point3F scale;
    stream->read(&scale.x);
    stream->read(&scale.y);
    stream->read(&scale.z);
    setScale(scale);
    setTransform(mat);
  }
}
