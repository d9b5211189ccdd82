/*
 * Puts a volume into the scene that carries a velocity factor, a gravity factor and a force for
 * other code to read through the getters. The polyhedron defines the shape: the object box is
 * derived from it, and the overlap test builds its planes from it. Shape and factors travel to
 * clients under one mask bit, while the active flag goes with each update.
 */
#include "game/physicalZone.h"

#include <initializer_list>

#include "collision/boxConvex.h"
#include "collision/earlyOutPolyList.h"
#include "core/bitStream.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CONOBJECT(PhysicalZone);

PhysicalZone::PhysicalZone() {
  mTypeMask |= PhysicalZoneObjectType;
  // ScopeAlways keeps the zone ghosted however far the client's view is from it.
  mNetFlags.set(Ghostable | ScopeAlways);
}

void PhysicalZone::initPersistFields() {
  Parent::initPersistFields();
  addField("velocityMod", TypeF32, Offset(mVelocityMod, PhysicalZone));
  addField("gravityMod", TypeF32, Offset(mGravityMod, PhysicalZone));
  addField("appliedForce", TypePoint3F, Offset(mAppliedForce, PhysicalZone));
  addField("polyhedron", TypeTriggerPolyhedron, Offset(mPolyhedron, PhysicalZone));
}

bool PhysicalZone::onAdd() {
  if (!Parent::onAdd()) return false;
  // The box has to come from the polyhedron before the scene sorts the object in by its bounds.
  updateObjBox();
  addToScene();
  return true;
}

void PhysicalZone::onRemove() {
  removeFromScene();
  Parent::onRemove();
}

bool PhysicalZone::testObject(SceneObject* obj) {
  if (!obj) return false;
  EarlyOutPolyList list;
  // Clipping against the polyhedron's own planes makes the answer follow the real shape, which may
  // fill less than the world box passed below.
  mPolyhedron.buildPlanes(getTransform(), getScale(), &list.mPlaneList);
  obj->buildPolyList(&list, getWorldBox(), getWorldSphere());
  return !list.isEmpty();
}

void PhysicalZone::buildConvex(const Box3F& box, Convex* convex) { BoxConvex::addObjectBox(this, box, convex); }

void PhysicalZone::activate() {
  mActive = true;
  // A client marks nothing, and its flag is overwritten by the next update from the server.
  if (isServerObject()) setMaskBits(ActiveMask);
}

void PhysicalZone::deactivate() {
  mActive = false;
  if (isServerObject()) setMaskBits(ActiveMask);
}

U32 PhysicalZone::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 retMask = Parent::packUpdate(conn, mask, stream);
  // The stream carries no tags, so unpackUpdate must read in exactly this order: transform, six
  // points of three floats, two factors.
  if (stream->writeFlag(mask & ZoneUpdateMask)) {
    stream->writeAffineTransform(getTransform());
    for (const Point3F* p :
         std::initializer_list<const Point3F*>{&getScale(), &mPolyhedron.origin, &mPolyhedron.edge[0],
                                               &mPolyhedron.edge[1], &mPolyhedron.edge[2], &mAppliedForce}) {
      stream->write(p->x);
      stream->write(p->y);
      stream->write(p->z);
    }
    stream->write(mVelocityMod);
    stream->write(mGravityMod);
  }
  // Written whatever the mask says; ActiveMask serves to cause an update, not to select data.
  stream->writeFlag(mActive);
  return retMask;
}

void PhysicalZone::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    MatrixF mat;
    stream->readAffineTransform(&mat);
    Point3F scale;
    for (Point3F* p : {&scale, &mPolyhedron.origin, &mPolyhedron.edge[0], &mPolyhedron.edge[1],
                       &mPolyhedron.edge[2], &mAppliedForce}) {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
    }
    stream->read(&mVelocityMod);
    stream->read(&mGravityMod);
    // Rebuilt before scale and transform are set, so the world bounds that follow from them use
    // the new polyhedron.
    updateObjBox();
    setScale(scale);
    setTransform(mat);
  }
  mActive = stream->readFlag();
}

ConsoleMethod(PhysicalZone, activate, void, 2, 2, "() Lets the zone act on bodies again.") {
  object->activate();
}

ConsoleMethod(PhysicalZone, deactivate, void, 2, 2, "() Stops the zone acting on bodies.") {
  object->deactivate();
}
