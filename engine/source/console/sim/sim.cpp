/*
 * Keeps the registry of simulation objects and the queue of timed events, both in one shared
 * SimState. Objects enter and leave the id and name maps through the dictionary functions, and the
 * find functions read those maps. Events sit in a map ordered by time and then post order, while a
 * second map leads from event id to that key; the two change together, so an event can be
 * cancelled or queried by id without a scan. init creates the built-in groups and sets, and
 * shutdown empties objects and events alike so that init can run again.
 */
#include "console/sim/sim.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/sim/simDataBlock.h"
#include "console/sim/simEvent.h"
#include "console/sim/simSet.h"
#include "console/sim/simState.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "platform/platformClocks.h"

SimState& simState() {
  static SimState s;
  return s;
}

// A requested id of 0 means "pick one": datablocks draw from 3 to 1026, other objects from 1027
// up. Both refusals return before anything is written, so a rejected object has no new id and no
// map entry.
bool SimState::addToDictionaries(SimObject* obj, SimObjectId requestedId) {
  SimState& s = simState();
  SimObjectId id = requestedId;
  if (id == 0) {
    if (dynamic_cast<SimDataBlock*>(obj)) {
      // Ids can also be taken by explicit request, so the counter steps over those in use: with 3
      // and 4 taken, the next datablock gets 5. The counter does not go back when an object
      // leaves; init resets it.
      while (s.nextDataBlockId <= DataBlockObjectIdLast && s.ids.count(s.nextDataBlockId))
        ++s.nextDataBlockId;
      if (s.nextDataBlockId > DataBlockObjectIdLast) {
        Con::errorf("Too many datablocks: no datablock id left for %s (ids %u to %u are taken).",
                    obj->getName() ? obj->getName() : obj->getClassName(), U32(DataBlockObjectIdFirst),
                    U32(DataBlockObjectIdLast));
        return false;
      }
      id = s.nextDataBlockId++;
    } else {
      while (s.ids.count(s.nextObjectId))
        ++s.nextObjectId;
      id = s.nextObjectId++;
    }
  } else if (s.ids.count(id)) {
    Con::errorf("Object id %u is already in use: %s not registered.", id,
                obj->getName() ? obj->getName() : obj->getClassName());
    return false;
  }
  obj->setIdInternal(id);
  s.ids[id] = obj;
  // The newest holder of a name wins: a second object with the same name replaces the first in the
  // map, and the first can then be found only by id.
  if (obj->mNameKey)
    s.names[obj->mNameKey] = obj;
  return true;
}

void SimState::removeFromDictionaries(SimObject* obj) {
  SimState& s = simState();
  auto it = s.ids.find(obj->getId());
  if (it != s.ids.end() && it->second == obj) {
    s.ids.erase(it);
    ++s.removals;
  }
  // The entry may belong to a later object of the same name, so it is erased only if it still
  // points to this one. Otherwise removing an older namesake would hide the newer object.
  if (obj->mNameKey) {
    auto n = s.names.find(obj->mNameKey);
    if (n != s.names.end() && n->second == obj)
      s.names.erase(n);
  }
}

void SimState::renameInDictionary(SimObject* obj, StringTableEntry oldKey, StringTableEntry newKey) {
  SimState& s = simState();
  if (oldKey) {
    auto n = s.names.find(oldKey);
    if (n != s.names.end() && n->second == obj)
      s.names.erase(n);
  }
  if (newKey)
    s.names[newKey] = obj;
}

namespace {
template <class T>
T* makeBuiltin(const char* name, SimObjectId id, SimGroup* parent) {
  T* obj = new T;
  // Named before it is registered, because addToDictionaries files an object only under the name
  // key it already has.
  obj->assignName(name);
  obj->registerObject(id);
  if (parent)
    parent->addObject(obj);
  return obj;
}
}  // namespace

namespace Sim {

void init() {
  SimState& s = simState();
  if (s.active)
    shutdown();
  s.active = true;
  // The id counters start afresh, but the removal count is left alone, so a count remembered from
  // an earlier run cannot match by accident.
  s.nextObjectId = DynamicObjectIdFirst;
  s.nextDataBlockId = DataBlockObjectIdFirst;
  s.nextEventId = 1;
  s.rootGroup = makeBuiltin<SimGroup>("RootGroup", RootGroupId, nullptr);
  s.dataBlockGroup = makeBuiltin<SimGroup>("DataBlockGroup", DataBlockGroupId, s.rootGroup);
  s.lightSet = makeBuiltin<SimSet>("LightSet", 0, s.rootGroup);
  s.reflectiveSet = makeBuiltin<SimSet>("reflectiveSet", 0, s.rootGroup);
}

void shutdown() {
  SimState& s = simState();
  if (!s.active)
    return;
  s.shuttingDown = true;
  std::vector<SimObject*> datablocksAway;
  // Every datablock is gathered in the datablock group, which goes last: the objects that use
  // them may read them as they go. The root group's members go newest first.
  if (s.rootGroup && s.dataBlockGroup) {
    for (auto& [id, obj] : s.ids)
      if (dynamic_cast<SimDataBlock*>(obj) && obj->getGroup() != s.dataBlockGroup)
        datablocksAway.push_back(obj);
    for (SimObject* obj : datablocksAway)
      s.dataBlockGroup->addObject(obj);
  }
  // Objects registered outside any group (the client's ghosts among them) also use datablocks, so
  // they go before the datablock group too: newest first, after the root group's other members.
  std::vector<SimObjectId> ungrouped;
  for (auto& [id, obj] : s.ids)
    if (!obj->getGroup() && obj != s.rootGroup && obj != s.dataBlockGroup && !dynamic_cast<SimDataBlock*>(obj))
      ungrouped.push_back(id);
  std::sort(ungrouped.rbegin(), ungrouped.rend());
  // Works from ids and looks each one up again, because deleting one object may take others on the
  // list with it, and a stored pointer would then dangle.
  auto deleteById = [&s](const std::vector<SimObjectId>& ids) {
    for (SimObjectId id : ids) {
      auto it = s.ids.find(id);
      if (it != s.ids.end())
        it->second->deleteObject();
    }
  };
  // Taken out of the root group first, so that deleting the root does not delete the datablocks
  // with it.
  SimGroup* datablocks = s.dataBlockGroup;
  if (s.rootGroup && datablocks)
    s.rootGroup->removeObject(datablocks);
  if (s.rootGroup)
    s.rootGroup->deleteObject();
  deleteById(ungrouped);
  if (datablocks && s.ids.count(datablocks->getId()))
    datablocks->deleteObject();
  // Whatever is left (objects made while the others went).
  std::vector<SimObjectId> rest;
  for (auto& [id, obj] : s.ids)
    rest.push_back(id);
  std::sort(rest.rbegin(), rest.rend());
  deleteById(rest);
  for (auto& [key, event] : s.events)
    delete event;
  s.events.clear();
  s.eventKeys.clear();
  // Entries cleared here bypass removeFromDictionaries, so the count is raised once to tell anyone
  // who kept a found object that it may be gone.
  if (!s.ids.empty())
    ++s.removals;
  s.ids.clear();
  s.names.clear();
  s.rootGroup = nullptr;
  s.dataBlockGroup = nullptr;
  s.lightSet = nullptr;
  s.reflectiveSet = nullptr;
  s.active = false;
  s.shuttingDown = false;
}

bool isActive() { return simState().active; }

bool isShuttingDown() { return simState().shuttingDown; }

bool isBuiltIn(const SimObject* obj) {
  const SimState& s = simState();
  return obj && (obj == s.rootGroup || obj == s.dataBlockGroup || obj == s.lightSet || obj == s.reflectiveSet);
}

U32 getRemovalCount() { return simState().removals; }

SimObject* findObjectById(SimObjectId id) {
  SimState& s = simState();
  auto it = s.ids.find(id);
  return it == s.ids.end() ? nullptr : it->second;
}

SimObject* findObject(const char* nameOrId) {
  if (!nameOrId || !nameOrId[0])
    return nullptr;
  // Text made only of digits is an id and is not tried as a name. "12ab" stops at the 'a' and
  // falls through to the name search, as does 4294967296, one above U32_MAX. The 64-bit total
  // holds that one step past the limit without wrapping.
  if (dIsdigit(nameOrId[0])) {
    U64 id = 0;
    const char* p = nameOrId;
    for (; dIsdigit(*p) && id <= U32_MAX; ++p)
      id = id * 10 + U64(*p - '0');
    if (*p == '\0' && id <= U32_MAX)
      return findObjectById(SimObjectId(id));
  }
  StringTableEntry key = StringTable->lookup(nameOrId);
  if (!key)
    return nullptr;
  SimState& s = simState();
  auto it = s.names.find(key);
  return it == s.names.end() ? nullptr : it->second;
}

SimGroup* getRootGroup() { return simState().rootGroup; }
SimGroup* getDataBlockGroup() { return simState().dataBlockGroup; }
SimSet* getLightSet() { return simState().lightSet; }
SimSet* getReflectiveSet() { return simState().reflectiveSet; }

// ---- time and events -------------------------------------------------------------------------------

SimTime getCurrentTime() { return Platform::clocks().simTime; }

void advanceToTime(SimTime t) {
  SimState& s = simState();
  // Saved and restored because an event may itself advance time, which nests this loop inside the
  // outer one.
  const bool wasRunning = s.runningEvents;
  const SimTime wasRunningTo = s.runningEventsTo;
  s.runningEvents = true;
  s.runningEventsTo = t;
  for (;;) {
    // An event posted while events ran (one that re-arms itself with no delay, say) waits for
    // the next advance of time, so every advance ends.
    auto first = s.events.begin();
    // Passes over events posted during an advance that reached at least t. One posted while
    // advancing to 100 is skipped by a nested advance to 100, but a nested or later advance to 120
    // fires it.
    while (first != s.events.end() && first->first.first <= t && first->second->held &&
           first->second->heldThrough >= t)
      ++first;
    if (first == s.events.end() || first->first.first > t)
      break;
    SimEvent* event = first->second;
    // Unlinked from both maps before it runs, so an event that cancels itself or its object's
    // events cannot free itself in mid-call. The search restarts from the beginning each time,
    // since process may change the queue.
    s.events.erase(first);
    s.eventKeys.erase(event->sequenceCount);
    // A held event runs late, at the time already reached.
    if (!event->held || event->time > Platform::clocks().simTime)
      Platform::clocks().simTime = event->time;
    SimObject* obj = event->destObject;
    if (obj && !obj->isDeleted()) {
      obj->incUseCount();
      event->process(obj);
      obj->decUseCount();
    }
    delete event;
  }
  s.runningEvents = wasRunning;
  s.runningEventsTo = wasRunningTo;
  if (t > Platform::clocks().simTime)
    Platform::clocks().simTime = t;
}

void advanceTime(SimTime dt) { advanceToTime(getCurrentTime() + dt); }

U32 postEvent(SimObject* obj, SimEvent* event, SimTime time) {
  if (!event)
    return 0;
  if (!obj || !obj->isProperlyAdded() || obj->isDeleted()) {
    delete event;
    return 0;
  }
  SimState& s = simState();
  // A past time is raised to now: at 500, an event asked for at 300 is filed under 500.
  if (time < getCurrentTime())
    time = getCurrentTime();
  event->time = time;
  event->destObject = obj;
  event->held = s.runningEvents;
  event->heldThrough = s.runningEventsTo;
  event->sequenceCount = s.nextEventId++;
  // The sequence number makes keys unique and lets events with equal times fire in the order they
  // were posted.
  const SimState::EventKey key(time, event->sequenceCount);
  s.events.emplace(key, event);
  s.eventKeys.emplace(event->sequenceCount, key);
  return event->sequenceCount;
}

// Does nothing for an id that is unknown, already fired or now running, since none of these is in
// eventKeys.
void cancelEvent(U32 eventId) {
  SimState& s = simState();
  auto it = s.eventKeys.find(eventId);
  if (it == s.eventKeys.end())
    return;
  auto e = s.events.find(it->second);
  if (e != s.events.end()) {
    delete e->second;
    s.events.erase(e);
  }
  s.eventKeys.erase(it);
}

bool isEventPending(U32 eventId) { return simState().eventKeys.count(eventId) != 0; }

U32 getEventTimeLeft(U32 eventId) {
  SimState& s = simState();
  auto it = s.eventKeys.find(eventId);
  if (it == s.eventKeys.end())
    return 0;
  const SimTime due = it->second.first;
  // The times are unsigned, so an overdue held event must be caught before subtracting. It gives
  // 0, just like an unknown id; isEventPending tells them apart.
  return due > getCurrentTime() ? due - getCurrentTime() : 0;
}

// The queue is ordered by time, not by object, so this walks all of it.
void cancelPendingEvents(SimObject* obj) {
  SimState& s = simState();
  for (auto it = s.events.begin(); it != s.events.end();) {
    if (it->second->destObject == obj) {
      s.eventKeys.erase(it->second->sequenceCount);
      delete it->second;
      it = s.events.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace Sim
