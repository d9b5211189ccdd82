#pragma once
// Process-wide networking state: the registered server objects that default scoping walks, and
// the two ends of the loopback pair.

#include <vector>

#include "core/types.h"

class NetObject;
class NetConnection;

struct NetState {
  std::vector<NetObject*> serverObjects;   // registered, not ghosts, in registration order
  NetConnection* connectionToServer = nullptr;
  NetConnection* localClientConnection = nullptr;

  static NetState& get();
  // Forgets everything; for use once every object is gone (tests between runs).
  static void reset();

  void addServerObject(NetObject* obj);
  void removeServerObject(NetObject* obj);
};
