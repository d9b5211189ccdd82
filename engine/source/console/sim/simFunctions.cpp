// Console functions over the simulation: objects by name or id, and scheduled calls.

#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim/sim.h"
#include "console/sim/simEvent.h"
#include "console/sim/simSet.h"

ConsoleFunction(isObject, bool, 2, 2, "isObject(object)") {
  return Con::findObjectRef(argv[1]) != nullptr;
}

ConsoleFunction(nameToID, S32, 2, 2, "nameToID(objectName)") {
  SimObject* obj = Sim::findObject(argv[1]);
  // -1 marks a missing object here, where schedule returns 0 for one.
  return obj ? S32(obj->getId()) : -1;
}

ConsoleFunction(getSimTime, S32, 1, 1, "getSimTime() Returns the simulation time in ms.") {
  return S32(Sim::getCurrentTime());
}

ConsoleFunction(schedule, S32, 4, 0, "schedule(time, refobject|0, command, <arg1...argN>)") {
  // Events need an object; "0" ties the call to the root group.
  SimObject* ref = Sim::findObject(argv[2]);
  if (!ref) {
    // Only the exact text "0" falls back to the root group; any other reference that finds nothing
    // posts no event and returns 0.
    if (argv[2][0] != '0' || argv[2][1] != '\0')
      return 0;
    ref = Sim::getRootGroup();
  }
  // Drops the function name, time and object: schedule(100, 0, echo, hi) has argc 5, so the event
  // stores 2 arguments, echo and hi.
  SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
  // The time given is a delay, added to the current simulation time.
  return S32(Sim::postEvent(ref, event, Sim::getCurrentTime() + SimTime(Con::parseInt(argv[1]))));
}

ConsoleFunction(cancel, void, 2, 2, "cancel(eventId)") { Sim::cancelEvent(U32(Con::parseInt(argv[1]))); }

ConsoleFunction(isEventPending, bool, 2, 2, "isEventPending(eventId)") {
  return Sim::isEventPending(U32(Con::parseInt(argv[1])));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2, "getEventTimeLeft(eventId) Returns the ms until the event fires, 0 when not pending.") {
  return S32(Sim::getEventTimeLeft(U32(Con::parseInt(argv[1]))));
}
