#pragma once
// A shape placed in a mission that never moves or animates: rocks, crates, walls. It collides
// through its shape: rays and polygon lists go to the shape's collision details (or, with
// usePolysoup, to the shape's exact-collision meshes), and moving bodies get one convex that hands
// them those polygons.

#include <memory>
#include <vector>

#include "sceneGraph/sceneObject.h"

class TSShapeInstance;

class TSStatic : public SceneObject {
  typedef SceneObject Parent;

 public:
  TSStatic();
  ~TSStatic() override;
  DECLARE_CONOBJECT(TSStatic);
  // "shapeName" (group "Media"); the scene object's lighting fields with "receiveShadow" (group
  // "Lighting"); "usePolysoup", "allowPlayerStep", "usePolySoupTimeHack" (group "Collision").
  static void initPersistFields();

  // Loads the shape (refused with an error line when it cannot be loaded); the object box is the
  // shape's bounds.
  bool onAdd() override;
  void onRemove() override;

  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
  bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
  void buildConvex(const Box3F& box, Convex* convex) override;

  // Finds the collision and line-of-sight details (and, with usePolysoup, builds the shape's
  // exact-collision model).
  void prepCollision();

  TSShapeInstance* getShapeInstance() const { return mShapeInstance.get(); }
  StringTableEntry getShapeName() const { return mShapeName; }

  // Transform, scale, shape name and the flags, whole on every update, then the data of an
  // attached lighting plugin.
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

  bool mUsePolysoup = false;
  bool mAllowPlayerStep = true;
  bool mUsePolySoupTimeHack = false;
  bool mReceiveShadow = false;

  enum StaticMasks : U32 { UpdateMask = BIT(0) };

 private:
  StringTableEntry mShapeName;
  std::unique_ptr<TSShapeInstance> mShapeInstance;
  std::vector<S32> mCollisionDetails;
  std::vector<S32> mLOSDetails;
};
