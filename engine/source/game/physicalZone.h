#pragma once
// A volume that changes how bodies inside it move: a velocity factor, a gravity factor and a
// force, while it is active. Bodies collide with its box convex so their movement code finds it.

#include "game/trigger.h"
#include "sceneGraph/sceneObject.h"

class PhysicalZone : public SceneObject {
  typedef SceneObject Parent;

 public:
  PhysicalZone();
  DECLARE_CONOBJECT(PhysicalZone);
  // "velocityMod", "gravityMod", "appliedForce", "polyhedron".
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;

  // Whether the object's geometry reaches into the volume.
  bool testObject(SceneObject* obj);
  // One box convex of the volume's object box, once per working list.
  void buildConvex(const Box3F& box, Convex* convex) override;

  bool isActive() const { return mActive; }
  void activate();
  void deactivate();
  F32 getVelocityMod() const { return mVelocityMod; }
  F32 getGravityMod() const { return mGravityMod; }
  const Point3F& getForce() const { return mAppliedForce; }

  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

  enum ZoneMasks : U32 { ZoneUpdateMask = BIT(0), ActiveMask = BIT(1) };

 private:
  void updateObjBox() { setObjBox(mPolyhedron.getBox()); }

  F32 mVelocityMod = 1.0f;
  F32 mGravityMod = 1.0f;
  Point3F mAppliedForce{0.0f, 0.0f, 0.0f};
  TriggerPolyhedron mPolyhedron;
  bool mActive = true;
};
