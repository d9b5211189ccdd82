#pragma once
// A coloured overlay whose opacity ramps from 0 to 255 (fadeOut) or from 255 to 0 (fadeIn) over
// fadeTime ms of the system tick count; the children are drawn on top of it.

#include "gui/core/guiControl.h"

class GuiFadeOutCtrl : public GuiControl {
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiFadeOutCtrl);
  // Fields "fadeTime", "alpha", "redFade", "greenFade", "blueFade".
  // Methods setFadeTime, setAlpha, getAlpha, fadeIn, fadeOut, IsFadingDone.
  static void initPersistFields();

  bool onWake() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  // Both restart from their direction's first value and clear done.
  void fadeIn();
  void fadeOut();
  // Any value above 255 taken as unsigned (so any negative one too) becomes 255.
  void setAlpha(S32 alpha) { mAlpha = U32(alpha) > 255 ? 255 : alpha; }
  S32 getAlpha() const { return mAlpha; }
  bool isFadingDone() const { return mDone; }
  bool isFading() const { return mFading; }

  S32 mFadeTime = 2000;   // read as unsigned
  S32 mAlpha = 0;
  S32 mRedFade = 0;       // colours and alpha are drawn as their low 8 bits
  S32 mGreenFade = 0;
  S32 mBlueFade = 0;

private:
  void startFade(bool out);

  U32 mStartTick = 0;
  bool mFading = false;
  bool mFadingOut = false;
  bool mDone = false;
};
