#include "sim/netState.h"

#include <algorithm>

NetState& NetState::get() {
  static NetState state;
  return state;
}

void NetState::reset() { get() = NetState(); }

void NetState::addServerObject(NetObject* obj) { serverObjects.push_back(obj); }

void NetState::removeServerObject(NetObject* obj) {
  auto it = std::find(serverObjects.begin(), serverObjects.end(), obj);
  if (it != serverObjects.end())
    serverObjects.erase(it);
}
