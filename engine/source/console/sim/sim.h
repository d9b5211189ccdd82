#pragma once
// The simulation: object ids and names, the built-in groups and sets, simulation time and the
// event queue.

#include "core/types.h"

class SimObject;
class SimSet;
class SimGroup;
class SimEvent;

using SimObjectId = U32;
using SimTime = U32;

enum SimObjectIds : U32 {
  RootGroupId = 1,
  DataBlockGroupId = 2,
  DataBlockObjectIdFirst = 3,
  DataBlockObjectIdLast = 1026,
  // A datablock id less the first travels in this many bits.
  DataBlockObjectIdBitSize = 10,
  DynamicObjectIdFirst = 1027,
};

namespace Sim {
  // init makes "RootGroup" (id 1), "DataBlockGroup" (id 2) and the sets "LightSet" and
  // "reflectiveSet" (the first two dynamic ids, 1027 and 1028); shutdown deletes every object and
  // drops pending events. Needs Con::init first. Cyclable.
  void init();
  void shutdown();
  bool isActive();
  // True while shutdown deletes every object: nothing refuses to go then.
  bool isShuttingDown();
  // Whether obj is one of the groups and sets that exist from start-up.
  bool isBuiltIn(const SimObject* obj);

  // A name, or an id given as digits; nullptr when none.
  SimObject* findObject(const char* nameOrId);
  SimObject* findObjectById(SimObjectId id);
  // How many objects have left the id dictionary so far (never reset): an object found earlier is
  // still there while this is unchanged.
  U32 getRemovalCount();
  template <class T>
  bool findObject(const char* nameOrId, T*& out) {
    SimObject* obj = findObject(nameOrId);
    out = obj ? dynamic_cast<T*>(obj) : nullptr;
    return out != nullptr;
  }
  template <class T>
  bool findObject(SimObjectId id, T*& out) {
    SimObject* obj = findObjectById(id);
    out = obj ? dynamic_cast<T*>(obj) : nullptr;
    return out != nullptr;
  }

  SimGroup* getRootGroup();
  SimGroup* getDataBlockGroup();
  SimSet* getLightSet();
  SimSet* getReflectiveSet();

  // ---- time and events ------------------------------------------------------------------------
  SimTime getCurrentTime();   // Platform::clocks().simTime
  // Fires every event due up to t, in time order (ties in post order), with the current time set
  // to each event's time while it runs; then the current time is t. Events posted while running
  // fire too when due by t.
  void advanceToTime(SimTime t);
  void advanceTime(SimTime dt);
  // Takes ownership of the event; a time in the past fires at the next advance. Returns the
  // event's id (from 1, never reused), 0 when obj is null or not registered (the event is freed).
  U32 postEvent(SimObject* obj, SimEvent* event, SimTime time);
  inline U32 postCurrentEvent(SimObject* obj, SimEvent* event) { return postEvent(obj, event, getCurrentTime()); }
  void cancelEvent(U32 eventId);
  bool isEventPending(U32 eventId);
  // Milliseconds until the event fires; 0 when it is not pending.
  U32 getEventTimeLeft(U32 eventId);
  // Drops every pending event of an object (deleteObject does it).
  void cancelPendingEvents(SimObject* obj);
}
