#include "sim/netObject.h"

#include "sim/netConnection.h"
#include "sim/netState.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject::NetObject() = default;

NetObject::~NetObject() {
  // Normally onRemove has done this; an object destroyed without deleteObject must not leave
  // records (or a ghost slot) pointing at it.
  while (mFirstObjectRef)
    mFirstObjectRef->connection->onObjectRemoved(mFirstObjectRef);
  if (mGhostConnection)
    mGhostConnection->onGhostRemoved(this);
  NetState::get().removeServerObject(this);
}

bool NetObject::onAdd() {
  if (!Parent::onAdd())
    return false;
  if (!isGhost())
    NetState::get().addServerObject(this);
  return true;
}

void NetObject::onRemove() {
  while (mFirstObjectRef)
    mFirstObjectRef->connection->onObjectRemoved(mFirstObjectRef);
  if (mGhostConnection)
    mGhostConnection->onGhostRemoved(this);
  NetState::get().removeServerObject(this);
  Parent::onRemove();
}

void NetObject::setMaskBits(U32 orMask) {
  for (GhostInfo* ref = mFirstObjectRef; ref; ref = ref->nextObjectRef)
    ref->updateMask |= orMask;
}

void NetObject::clearMaskBits(U32 orMask) {
  for (GhostInfo* ref = mFirstObjectRef; ref; ref = ref->nextObjectRef)
    ref->updateMask &= ~orMask;
}

U32 NetObject::packUpdate(NetConnection*, U32, BitStream*) { return 0; }

void NetObject::unpackUpdate(NetConnection*, BitStream*) {}

F32 NetObject::getUpdatePriority(CameraScopeQuery*, U32, S32 updateSkips) {
  // Nothing is skipped on the loopback, so without an override the order is the object id's.
  return F32(updateSkips) * 0.1f;
}

void NetObject::onCameraScopeQuery(NetConnection* conn, CameraScopeQuery*) {
  NetState::get().forEachServerObject([conn](NetObject* obj) {
    if (obj->isGhostable())
      conn->objectInScope(obj);
  });
}
