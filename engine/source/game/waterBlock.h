#pragma once
// A block of water: an axis-aligned box (its object box is the unit cube from the position,
// sized by the scale) whose top face is the surface. Rays hit only the surface; the block gives
// no convex, so nothing collides with the water itself. It joins its scene's water list.

#include "sceneGraph/sceneObject.h"

class WaterBlock : public SceneObject {
  typedef SceneObject Parent;

 public:
  WaterBlock();
  DECLARE_CONOBJECT(WaterBlock);

  bool onAdd() override;
  void onRemove() override;

  // Inside the block's box and more than 0.005 below its surface.
  bool isUnderwater(const Point3F& point) const;
  F32 getSurfaceHeight() const { return getWorldBox().maxExtents.z; }

  // The top face only, from either side; the normal faces up.
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;

  // Our water has no reflection to draw: the update is only counted, for checks.
  void updateReflection() override { mReflectionUpdates++; }
  U32 getReflectionUpdateCount() const { return mReflectionUpdates; }

  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

  enum WaterMasks : U32 { UpdateMask = BIT(0) };

 private:
  U32 mReflectionUpdates = 0;
};
