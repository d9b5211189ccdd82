/*
 * Finds the earliest moment at which a body moving along a vector touches the polygons handed in,
 * and records the contacts of that moment. extrude() stores the body with its bounds and distinct
 * edge directions, which every later polygon is tested against. For each polygon facing the sweep,
 * acceptPolygon gets a time from timeOfContact, compares it with the best so far, and takes a
 * point from contactPoint if the hit is kept. The results go to the caller's CollisionList, which
 * must outlive its use here; with none set, polygons are ignored.
 */
#include "collision/extrudedPolyList.h"

#include "collision/clippedPolyList.h"
#include "collision/collisionStats.h"
#include "collision/polygonClip.h"

namespace {
// Overlap tolerance of the separating-axis test, in world units.
constexpr F32 kTouchTolerance = 1e-5f;
// How far past the moved body a polygon may lie and still give its contact point.
constexpr F32 kContactSlack = 1e-3f;
}  // namespace

void ExtrudedPolyList::extrude(const Polyhedron& body, const VectorF& vector) {
  gCollisionStats.extrusions++;
  AbstractPolyList::clear();
  mBody = body;
  mExtrusion = vector;

  // Starts inside out so that the first point sets both corners.
  mBodyBox = Box3F(Point3F(F32_MAX), Point3F(-F32_MAX));
  for (const Point3F& p : mBody.pointList) mBodyBox.extend(p);

  mBodyEdgeDirs.clear();
  for (const Polyhedron::Edge& e : mBody.edgeList) {
    VectorF d = mBody.pointList[e.vertex[1]] - mBody.pointList[e.vertex[0]];
    if (d.lenSquared() < 1e-12f) continue;
    d.normalize();
    bool known = false;
    // The absolute value treats opposite directions as one, since both give the same axes; the
    // twelve edges of a box come down to three directions.
    for (const VectorF& k : mBodyEdgeDirs)
      if (mFabs(mDot(k, d)) > 0.99999f) known = true;
    if (!known) mBodyEdgeDirs.push_back(d);
  }
  if (mCollisionList) mCollisionList->clear();
}

void ExtrudedPolyList::setCollisionList(CollisionList* list) {
  mCollisionList = list;
  if (mCollisionList) mCollisionList->clear();
}

void ExtrudedPolyList::clear() {
  AbstractPolyList::clear();
  if (mCollisionList) mCollisionList->clear();
}

bool ExtrudedPolyList::testAxis(const VectorF& axis, const Point3F* verts, U32 count, F32* enter,
                                F32* exit) const {
  F32 a0 = F32_MAX, a1 = -F32_MAX;
  for (const Point3F& p : mBody.pointList) {
    F32 d = mDot(p, axis);
    a0 = getMin(a0, d);
    a1 = getMax(a1, d);
  }
  F32 b0 = F32_MAX, b1 = -F32_MAX;
  for (U32 i = 0; i < count; i++) {
    F32 d = mDot(verts[i], axis);
    b0 = getMin(b0, d);
    b1 = getMax(b1, d);
  }
  F32 v = mDot(mExtrusion, axis);
  // Also keeps the divisions below away from a speed near zero.
  if (mFabs(v) < 1e-9f) {
    // Not moving along this axis: the projections must already overlap.
    if (a1 < b0 - kTouchTolerance || a0 > b1 + kTouchTolerance) return false;
    *enter = -F32_MAX;
    *exit = F32_MAX;
    return true;
  }
  // Times at which the moving projection meets and leaves the polygon's. Body 0..1, polygon at 3
  // and v = 4 give about (3 - 1) / 4 = 0.5 and (3 - 0) / 4 = 0.75. A negative v swaps the two,
  // hence the min and max.
  F32 t1 = (b0 - kTouchTolerance - a1) / v;
  F32 t2 = (b1 + kTouchTolerance - a0) / v;
  *enter = getMin(t1, t2);
  *exit = getMax(t1, t2);
  return true;
}

bool ExtrudedPolyList::timeOfContact(const Point3F* verts, U32 count, const PlaneF& plane, F32* t) {
  F32 enter = -F32_MAX, exit = F32_MAX;
  auto axis = [&](VectorF a) {
    if (a.lenSquared() < 1e-10f) return true;  // parallel edges give no axis
    a.normalize();
    F32 e0, e1;
    if (!testAxis(a, verts, count, &e0, &e1)) return false;
    enter = getMax(enter, e0);
    exit = getMin(exit, e1);
    // The shapes touch only while they overlap on every axis at once, so the intervals are
    // intersected. An empty result, or one wholly outside 0..1, rules out contact and ends the
    // test early.
    return enter <= exit && enter <= 1.0f && exit >= 0.0f;
  };

  for (const PlaneF& p : mBody.planeList)
    if (!axis(p.getNormal())) return false;
  if (!axis(plane.getNormal())) return false;
  for (const VectorF& dir : mBodyEdgeDirs)
    for (U32 i = 0; i < count; i++)
      if (!axis(mCross(dir, verts[(i + 1) % count] - verts[i]))) return false;

  // Touching or overlapping at the start is a contact at once.
  *t = getMax(enter, 0.0f);
  return true;
}

Point3F ExtrudedPolyList::contactPoint(const Point3F* verts, U32 count, F32 t) {
  Box3F moved(mBodyBox.minExtents + mExtrusion * t, mBodyBox.maxExtents + mExtrusion * t);
  // Without the slack, a polygon that just touches the moved box could be clipped away by
  // rounding.
  moved.minExtents -= Point3F(kContactSlack);
  moved.maxExtents += Point3F(kContactSlack);
  buildBoxPlanes(moved, mBoxPlanes);
  PolygonClip::clip(verts, count, mBoxPlanes.data(), 6, mClipped);

  const Point3F* best = nullptr;
  for (const Point3F& p : mClipped)
    if (!best || p.z > best->z) best = &p;
  if (best) return *best;
  // Numerically the part can vanish for an edge-on touch: take the polygon vertex nearest the body.
  Point3F center = moved.getCenter();
  best = &verts[0];
  for (U32 i = 1; i < count; i++)
    if ((verts[i] - center).lenSquared() < (*best - center).lenSquared()) best = &verts[i];
  return *best;
}

void ExtrudedPolyList::acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                                     U32) {
  if (!mCollisionList) return;
  // Only faces the sweep moves into can stop it.
  F32 nd = mDot(plane.getNormal(), mExtrusion);
  // A zero sweep gives nd = 0 and stops here, so the length divided by below is not zero.
  if (!(nd < 0.0f)) return;

  F32 t;
  if (!timeOfContact(verts, count, plane, &t)) return;

  CollisionList& list = *mCollisionList;
  // With list.t = 0.5, a hit at 0.3 discards the contacts so far, one at 0.5 joins them and one at
  // 0.6 is ignored.
  if (list.count == 0 || t < list.t - TimeTolerance) {
    list.count = 0;
    list.t = t;
    list.maxHeight = CollisionList::NoHeight;
  } else if (t > list.t + TimeTolerance) {
    return;
  }
  // Contacts beyond the capacity are dropped and do not raise maxHeight.
  if (list.count >= CollisionList::MaxCollisions) return;
  if (mOneContactPerObject)
    for (U32 i = 0; i < list.count; i++)
      if (list.collision[i].object == getObject()) return;

  F32 length = mExtrusion.len();
  Collision& c = list.collision[list.count++];
  c.object = getObject();
  c.normal = plane.getNormal();
  // nd still carries the sweep's length: normal (0, 0, 1) and sweep (0, 0, -2) give nd = -2 and
  // faceDot = 1.
  c.faceDot = -nd / length;
  c.point = contactPoint(verts, count, t);
  c.distance = t * length;
  c.material = material;
  list.maxHeight = getMax(list.maxHeight, c.point.z);
}
