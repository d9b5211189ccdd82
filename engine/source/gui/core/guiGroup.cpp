/*
 * Finds or makes the shared "GuiGroup" on first request and caches it; reset forgets the cached
 * pointer without deleting the group.
 */
#include "gui/core/guiGroup.h"

#include "console/sim/sim.h"

GuiGroupState& GuiGroupState::get() {
  static GuiGroupState state;
  return state;
}

void GuiGroupState::reset() { get().rootGuiGroup = nullptr; }

SimGroup* GuiGroupState::getRootGuiGroup() {
  GuiGroupState& st = get();
  if (st.rootGuiGroup)
    return st.rootGuiGroup;
  SimGroup* root = Sim::getRootGroup();
  if (!root)
    return nullptr;
  SimGroup* group = nullptr;
  // A script may have made it already (or kept it across a reset).
  if (!Sim::findObject("GuiGroup", group)) {
    group = new SimGroup;
    if (!group->registerObject("GuiGroup")) {
      // Registration failed, so nothing else holds the group and it is deleted here.
      delete group;
      return nullptr;
    }
    root->addObject(group);
  }
  st.rootGuiGroup = group;
  return group;
}
