/*
 * Keeps the server objects in one list with holes. Each object stores its own slot index, so
 * removal goes straight to the slot and nulls it, while compacting the list and renumbering the
 * survivors is left to a later add.
 */
#include "sim/netState.h"

#include "sim/netObject.h"

NetState& NetState::get() {
  static NetState state;
  return state;
}

void NetState::reset() { get() = NetState(); }

void NetState::addServerObject(NetObject* obj) {
  if (obj->mServerObjectIndex >= 0)
    return;
  // With 17 holes a list of 33 slots is squeezed (34 > 33) and one of 34 is not.
  if (serverObjectHoles > 16 && serverObjectHoles * 2 > serverObjects.size()) {
    size_t kept = 0;
    for (NetObject* o : serverObjects)
      if (o) {
        o->mServerObjectIndex = S32(kept);
        serverObjects[kept++] = o;
      }
    serverObjects.resize(kept);
    serverObjectHoles = 0;
  }
  obj->mServerObjectIndex = S32(serverObjects.size());
  serverObjects.push_back(obj);
}

void NetState::removeServerObject(NetObject* obj) {
  const S32 index = obj->mServerObjectIndex;
  if (index < 0 || size_t(index) >= serverObjects.size() || serverObjects[size_t(index)] != obj)
    return;
  serverObjects[size_t(index)] = nullptr;
  obj->mServerObjectIndex = -1;
  ++serverObjectHoles;
}
