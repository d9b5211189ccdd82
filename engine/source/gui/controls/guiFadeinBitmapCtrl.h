#pragma once
// The splash bitmap: from each wake it fades in from the overlay colour, stays fully visible,
// then fades out into it, timed by the system tick count. A click or a key calls "click".

#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl {
  typedef GuiBitmapCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
  // Fields "fadeinTime", "waitTime", "fadeoutTime", "done", "redFade", "greenFade", "blueFade",
  // "alpha". Script callback "click".
  static void initPersistFields();

  bool onWake() override;
  void onPreRender() override { setUpdate(); }
  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseDown(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;

  S32 mFadeinTime = 1000;    // the three times are read as unsigned
  S32 mWaitTime = 2000;
  S32 mFadeoutTime = 1000;
  bool mDone = false;
  S32 mRedFade = 0;          // colours and alpha are drawn as their low 8 bits
  S32 mGreenFade = 0;
  S32 mBlueFade = 0;
  S32 mAlpha = 0;            // the overlay's opacity, rewritten every frame

private:
  U32 mWakeTick = 0;
};
