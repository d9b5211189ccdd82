/*
 * Registers a control type that adds no behaviour of its own to GuiControl.
 */
#include "gui/controls/guiContainer.h"

IMPLEMENT_CONOBJECT(GuiContainer);
