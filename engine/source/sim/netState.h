#pragma once
// Process-wide networking state: the registered server objects that default scoping walks, and
// the two ends of the loopback pair.

#include <vector>

#include "core/types.h"

class NetObject;
class NetConnection;

struct NetState {
  // Registered server objects (not ghosts) in registration order. A removed object leaves a null
  // behind, so removal is O(1); adding squeezes the holes out once they are half the list.
  std::vector<NetObject*> serverObjects;
  U32 serverObjectHoles = 0;
  NetConnection* connectionToServer = nullptr;
  NetConnection* localClientConnection = nullptr;

  static NetState& get();
  // Forgets everything; for use once every object is gone (tests between runs).
  static void reset();

  void addServerObject(NetObject* obj);
  void removeServerObject(NetObject* obj);
  template <class Fn>
  void forEachServerObject(Fn&& fn) const {
    for (NetObject* obj : serverObjects)
      if (obj)
        fn(obj);
  }
};
