#pragma once
// The module message bus: scripts post a text message to named game modules with postEvent; the
// message waits until the next Player tick delivers it (CMS::dispatchEvents) to each addressed
// module's one handler.

#include <string>
#include <vector>

#include "core/types.h"

namespace CMS {
enum ModuleId : S32 {
  AI_Module = 1,
  Audio_Module = 2,
  HUD_Module = 4,
  Particle_Module = 8,
  Camera_Module = 16,
};

// The five modules in slot and delivery order, which is not id order: HUD comes before Audio.
struct ModuleTable {
  struct Entry {
    const char* name;
    S32 id;
  };
  static constexpr S32 Count = 5;
  static constexpr Entry entries[Count] = {
      {"AI_Module", AI_Module},         {"HUD_Module", HUD_Module},
      {"Audio_Module", Audio_Module},   {"Particle_Module", Particle_Module},
      {"Camera_Module", Camera_Module},
  };
  // The module's index, or -1 for an id that is none of the five.
  static constexpr S32 indexOf(S32 id) {
    for (S32 i = 0; i < Count; ++i)
      if (entries[i].id == id) return i;
    return -1;
  }
};

using ReceiverFn = void (*)(const char* message);

struct ReceiverSlot {
  S32 moduleId = 0;  // 0 while empty
  ReceiverFn handler = nullptr;
};

struct PendingEvent {
  std::string message;  // the event's own copy
  U32 mask = 0;         // OR of module ids
};

// The bus's process-wide state. Constant-initialised pointers: the HUD receiver registers during
// static initialisation, before any ordinary global of another file may exist.
struct CmsState {
  ReceiverSlot* receivers = nullptr;             // five slots, made by the first registration
  std::vector<PendingEvent>* pending = nullptr;  // newest first
};
CmsState& state();
// Releases the receiver table and the pending list: back to "nothing registered yet".
void reset();

// Puts handler into the module's slot (replacing any); an unknown id registers nothing.
void registerReceiver(S32 moduleId, ReceiverFn handler);
// Empties the module's slot, whoever filled it; harmless for unknown ids or before any
// registration.
void unregisterReceiver(S32 moduleId);
// The mask of a module list: exact, case-sensitive module names separated by " \t\n".
U32 buildModuleMask(const char* moduleList);
// Queues a copy of message at the front of the pending list (also with mask 0).
void postEvent(const char* message, U32 mask);
// Delivers every pending event, newest first, to its modules in index order, then empties the
// list. Events wait while nothing is registered at all. Player's tick calls it first.
void dispatchEvents();
}  // namespace CMS

// The HUD module's receiver (hudCmsReceiver.cpp): registered before the platform's main runs and
// removed at exit, so it is on the bus before any script posts.
void hudOnCmsMessage(const char* message);
void registerHudCmsReceiver();
void unregisterHudCmsReceiver();
