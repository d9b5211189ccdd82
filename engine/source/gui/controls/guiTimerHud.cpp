#include "gui/controls/guiTimerHud.h"

#include <cmath>

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/platformClocks.h"

IMPLEMENT_CONOBJECT(GuiTimerHud);

void GuiTimerHud::initPersistFields() {
  Parent::initPersistFields();
  addGroup("Misc");
  addField("showFill", TypeBool, Offset(mShowFill, GuiTimerHud));
  addField("showFrame", TypeBool, Offset(mShowFrame, GuiTimerHud));
  addField("fillColor", TypeColorF, Offset(mFillColor, GuiTimerHud));
  addField("frameColor", TypeColorF, Offset(mFrameColor, GuiTimerHud));
  addField("timerFillColor", TypeColorF, Offset(mTimerFillColor, GuiTimerHud));
  endGroup("Misc");
}

void GuiTimerHud::startTimerBar(F32 minutes) {
  if (isEnabled() || mVisible)
    return;
  // A negative or not-a-number count would never run out and draw a bar wider than the control.
  if (!(minutes > 0.0f) || !std::isfinite(minutes))
    minutes = 0.0f;
  mMinutes = minutes;
  setEnabled(true);
  mVisible = true;
  mStartTime = Platform::getVirtualMilliseconds();
  // The end never wraps past what 32 bits hold.
  const F64 length = F64(minutes * 60000.0f);
  const U32 room = U32(0xFFFFFFFFu) - mStartTime;
  mEndTime = mStartTime + (length >= F64(room) ? room : U32(length));
}

void GuiTimerHud::goIdle() {
  mMinutes = 0.0f;
  setEnabled(false);
  mVisible = false;
  mStartTime = mEndTime = 0;
}

void GuiTimerHud::onRender(Point2I, const RectI& updateRect) {
  const U32 elapsed = Platform::getVirtualMilliseconds() - mStartTime;
  // Without a countdown both times are 0 and f is not a number, which is not above 0 either.
  const F32 f = 1.0f - F32(elapsed) / F32(mEndTime - mStartTime);
  if (!(f > 0.0f)) {
    goIdle();
    return;
  }
  GFXDrawUtil* draw = GFX->getDrawUtil();
  if (mShowFill)
    draw->drawRectFillRect(updateRect, mFillColor);
  RectI bar = updateRect;
  bar.extent.x = S32(F32(updateRect.extent.x) * getMin(f, 1.0f));
  draw->drawRectFillRect(bar, mTimerFillColor);
  if (mShowFrame)
    draw->drawRectRect(updateRect, mFrameColor);
}

ConsoleMethod(GuiTimerHud, StartTimerBar, void, 3, 3, "sets the start time of timer to current time") {
  object->startTimerBar(F32(dAtof(argv[2])));
}
