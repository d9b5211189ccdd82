#pragma once
// The root GUI group: the named group every control is filed into unless its creation named a
// group of its own. Made on first use under the root group; it goes with the simulation.

#include "console/sim/simSet.h"

struct GuiGroupState {
  SimObjectPtr<SimGroup> rootGuiGroup;

  static GuiGroupState& get();
  static void reset();
  // "GuiGroup"; nullptr while the simulation is not running.
  static SimGroup* getRootGuiGroup();
};
