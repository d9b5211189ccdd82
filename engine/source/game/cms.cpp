/*
 * Carries text messages from scripts to module handlers in two stages. Posting turns module names
 * into a bit mask and queues the text; dispatching later walks the queue and calls the handler of
 * each module in the mask. Table and queue are created on first use and share one state.
 */
#include "game/cms.h"

#include <cstring>

#include "console/console.h"
#include "core/stringFunctions.h"

namespace CMS {

namespace {
constinit CmsState gCms;

std::vector<PendingEvent>& pendingList() {
  if (!gCms.pending) gCms.pending = new std::vector<PendingEvent>();
  return *gCms.pending;
}
}  // namespace

CmsState& state() { return gCms; }

// Deleting null does nothing, so this also works before any registration or twice in a row.
void reset() {
  delete[] gCms.receivers;
  delete gCms.pending;
  gCms = CmsState();
}

void registerReceiver(S32 moduleId, ReceiverFn handler) {
  // The trailing parentheses zero the slots. Even an unknown id creates the table, after which
  // dispatchEvents stops holding events back.
  if (!gCms.receivers) gCms.receivers = new ReceiverSlot[ModuleTable::Count]();
  S32 index = ModuleTable::indexOf(moduleId);
  if (index >= 0) gCms.receivers[index] = {moduleId, handler};
}

void unregisterReceiver(S32 moduleId) {
  S32 index = ModuleTable::indexOf(moduleId);
  if (gCms.receivers && index >= 0) gCms.receivers[index] = ReceiverSlot();
}

U32 buildModuleMask(const char* moduleList) {
  static constexpr const char* Separators = " \t\n";
  // Ids are single bits, so "HUD_Module Audio_Module" gives 4 | 2 = 6. Unknown words add nothing.
  U32 mask = 0;
  U32 count = StringUnit::getUnitCount(moduleList, Separators);
  for (U32 i = 0; i < count; ++i) {
    char word[256];
    StringUnit::getUnit(moduleList, i, Separators, word, sizeof(word));
    for (const ModuleTable::Entry& module : ModuleTable::entries)
      if (std::strcmp(word, module.name) == 0) mask |= U32(module.id);
  }
  return mask;
}

void postEvent(const char* message, U32 mask) {
  std::vector<PendingEvent>& list = pendingList();
  list.insert(list.begin(), PendingEvent{message ? message : "", mask});
}

void dispatchEvents() {
  if (!gCms.pending || gCms.pending->empty() || !gCms.receivers) return;
  // Deliver from a list of our own: an event posted by a handler waits for the next tick, and the
  // text handed out stays put while the handler runs.
  std::vector<PendingEvent> delivering;
  delivering.swap(*gCms.pending);
  for (const PendingEvent& event : delivering) {
    for (S32 k = 0; k < ModuleTable::Count; ++k) {
      const ModuleTable::Entry& module = ModuleTable::entries[k];
      if (!(event.mask & U32(module.id))) continue;
      // The table is looked up afresh each time because a handler may call reset() and free it.
      const ReceiverSlot* slot = gCms.receivers ? &gCms.receivers[k] : nullptr;
      if (slot && slot->moduleId == module.id && slot->handler)
        slot->handler(event.message.c_str());
      else
        Con::errorf("No receiver for this event! Discarding!!");
    }
  }
  // The swap back happens only while pending is empty; otherwise events posted by handlers would
  // land in this local list and be lost.
  delivering.clear();
  // Keep the storage for the next tick's events.
  if (gCms.pending && gCms.pending->empty()) gCms.pending->swap(delivering);
}

}  // namespace CMS

ConsoleFunction(postEvent, void, 3, 3, "") { CMS::postEvent(argv[1], CMS::buildModuleMask(argv[2])); }
