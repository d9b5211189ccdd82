#pragma once
// The simulation's process-wide state: the id and name dictionaries, the id counters, the built-in
// groups and sets, and the event queue. Sim::init and Sim::shutdown reset it.

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/sim/sim.h"

// Removes the first occurrence of item from list, if any.
template <class T>
void eraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end())
    list.erase(it);
}

struct SimState {
  bool active = false;
  bool shuttingDown = false;
  SimObjectId nextObjectId = DynamicObjectIdFirst;
  SimObjectId nextDataBlockId = DataBlockObjectIdFirst;
  std::unordered_map<SimObjectId, SimObject*> ids;
  std::unordered_map<StringTableEntry, SimObject*> names;   // case-folded name -> newest holder
  U32 removals = 0;   // objects taken out of `ids`; kept across init, so remembered look-ups fail
  SimGroup* rootGroup = nullptr;
  SimGroup* dataBlockGroup = nullptr;
  SimSet* lightSet = nullptr;
  SimSet* reflectiveSet = nullptr;

  using EventKey = std::pair<SimTime, U32>;   // time, then post order
  std::map<EventKey, SimEvent*> events;
  std::unordered_map<U32, EventKey> eventKeys;
  U32 nextEventId = 1;
  bool runningEvents = false;       // advanceToTime is running events up to runningEventsTo
  SimTime runningEventsTo = 0;

  // Registration bookkeeping for SimObject.
  static bool addToDictionaries(SimObject* obj, SimObjectId requestedId);
  static void removeFromDictionaries(SimObject* obj);
  static void renameInDictionary(SimObject* obj, StringTableEntry oldKey, StringTableEntry newKey);
};

SimState& simState();
