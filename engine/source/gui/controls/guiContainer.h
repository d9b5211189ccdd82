#pragma once
// A control whose purpose is to hold other controls: the base of the 3-D views and panels.

#include "gui/core/guiControl.h"

class GuiContainer : public GuiControl {
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiContainer);
};
