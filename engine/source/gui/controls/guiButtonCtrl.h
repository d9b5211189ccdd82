#pragma once
// The plain push button: a filled box with a border and its text centred by the profile.

#include "gui/controls/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl {
  typedef GuiButtonBaseCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiButtonCtrl);
  void onRender(Point2I offset, const RectI& updateRect) override;
};
