#pragma once
// Sweeps a convex body (a box polyhedron) along a vector and records, in a CollisionList, the
// polygons it touches first: the time of first contact by a separating-axis test over the body's
// face normals, the polygon's normal and the cross products of their edges.
//
// Use: extrude(body, vector), setVelocity, setCollisionList, then hand in polygons (usually through
// Convex::getPolyList). Both extrude and setCollisionList start the list over, so every sweep
// begins empty. Faces the sweep does not move into (n . vector >= 0) are culled, so sliding along
// a floor or a wall that the body rests on touches nothing.

#include <vector>

#include "collision/abstractPolyList.h"
#include "collision/collision.h"
#include "collision/polyhedron.h"

class ExtrudedPolyList : public AbstractPolyList {
 public:
  // Hits whose contact fractions differ by no more than this are the same contact.
  static constexpr F32 TimeTolerance = 1e-6f;

  void extrude(const Polyhedron& body, const VectorF& vector);
  void setVelocity(const VectorF& velocity) { mVelocity = velocity; }
  const VectorF& getVelocity() const { return mVelocity; }
  void setCollisionList(CollisionList* list);
  CollisionList* getCollisionList() const { return mCollisionList; }
  // At most one contact per object at the first contact time: for volumes such as physical
  // zones, whose effect must apply once even where the sweep meets two of their faces at a corner.
  void setOneContactPerObject(bool on) { mOneContactPerObject = on; }

  // Empty while no polygon has been hit since the last extrude.
  bool isEmpty() const override { return mCollisionList == nullptr || mCollisionList->count == 0; }
  void clear() override;

 protected:
  void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                     U32 surfaceKey) override;

 private:
  // Fraction 0..1 of the sweep at which the body first touches the polygon (0 when it already
  // does); false when it never does within the sweep.
  bool timeOfContact(const Point3F* verts, U32 count, const PlaneF& plane, F32* t);
  bool testAxis(const VectorF& axis, const Point3F* verts, U32 count, F32* enter, F32* exit) const;
  // The highest point of the polygon part inside the body's bounds moved to time t.
  Point3F contactPoint(const Point3F* verts, U32 count, F32 t);

  Polyhedron mBody;
  std::vector<VectorF> mBodyEdgeDirs;  // distinct edge directions of the body
  Box3F mBodyBox;                      // axis-aligned bounds of the body at the start
  VectorF mExtrusion{0.0f, 0.0f, 0.0f};
  VectorF mVelocity{0.0f, 0.0f, 0.0f};
  CollisionList* mCollisionList = nullptr;
  bool mOneContactPerObject = false;
  std::vector<Point3F> mClipped;
  std::vector<PlaneF> mBoxPlanes;
};
