#pragma once
// A countdown shown as a bar that shrinks from the control's full width to nothing over the given
// minutes of the platform's virtual time. The running flag is the object's "Enabled" flag; when
// the time is up the control hides itself at its next draw and can be started again.

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiTimerHud : public GuiControl {
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiTimerHud);
  // Group "Misc": "showFill", "showFrame", "fillColor", "frameColor", "timerFillColor".
  // Method StartTimerBar.
  static void initPersistFields();

  void onRender(Point2I offset, const RectI& updateRect) override;

  // Refused while Enabled is set or the control is visible. Minutes that are not a positive
  // finite number count as 0: shown, then idle at the next draw.
  void startTimerBar(F32 minutes);
  F32 getMinutes() const { return mMinutes; }
  U32 getStartTime() const { return mStartTime; }
  U32 getEndTime() const { return mEndTime; }

  bool mShowFill = true;
  bool mShowFrame = true;
  ColorF mFillColor{0.0f, 0.0f, 0.0f, 0.5f};
  ColorF mFrameColor{0.0f, 1.0f, 0.0f, 1.0f};
  ColorF mTimerFillColor{0.0f, 1.0f, 0.0f, 1.0f};

private:
  void goIdle();

  F32 mMinutes = 0.0f;
  U32 mStartTime = 0;   // virtual ms; both 0 while idle
  U32 mEndTime = 0;
};
