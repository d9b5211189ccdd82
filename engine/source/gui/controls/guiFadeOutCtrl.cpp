#include "gui/controls/guiFadeOutCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/platformClocks.h"

IMPLEMENT_CONOBJECT(GuiFadeOutCtrl);

void GuiFadeOutCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("fadeTime", TypeS32, Offset(mFadeTime, GuiFadeOutCtrl));
  addField("alpha", TypeS32, Offset(mAlpha, GuiFadeOutCtrl));
  addField("redFade", TypeS32, Offset(mRedFade, GuiFadeOutCtrl));
  addField("greenFade", TypeS32, Offset(mGreenFade, GuiFadeOutCtrl));
  addField("blueFade", TypeS32, Offset(mBlueFade, GuiFadeOutCtrl));
}

bool GuiFadeOutCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  // The overlay keeps its alpha, direction and done across a sleep; only a running fade stops.
  mStartTick = Platform::getTickCount();
  mFading = false;
  return true;
}

void GuiFadeOutCtrl::startFade(bool out) {
  mStartTick = Platform::getTickCount();
  mAlpha = out ? 0 : 255;
  mFading = true;
  mFadingOut = out;
  mDone = false;
}

void GuiFadeOutCtrl::fadeIn() {
  Con::errorf("GuiFadeOutCtrl::fadeIn()");
  startFade(false);
}

void GuiFadeOutCtrl::fadeOut() { startFade(true); }

void GuiFadeOutCtrl::onRender(Point2I offset, const RectI& updateRect) {
  if (mFading) {
    // Unsigned differences stay right across the tick counter's wrap.
    const U32 elapsed = Platform::getTickCount() - mStartTick;
    const U32 length = U32(mFadeTime);
    // A fade of length 0 is over at once. The fade ends when the truncated alpha reaches its end
    // value; past the end the ramp is never converted to an integer.
    const F32 ramp = length == 0 ? 255.0f : F32(elapsed) / F32(length) * 255.0f;
    const F32 value = mFadingOut ? ramp : 255.0f - ramp;
    if (mFadingOut ? value >= 255.0f : value < 1.0f) {
      mAlpha = mFadingOut ? 255 : 0;
      mDone = true;
      mFading = false;
    } else {
      mAlpha = S32(value);
    }
  }
  GFX->getDrawUtil()->drawRectFill(offset, offset + mBounds.extent,
                                   ColorI(U8(mRedFade), U8(mGreenFade), U8(mBlueFade), U8(mAlpha)));
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiFadeOutCtrl, setFadeTime, void, 3, 3, "(U32 time)Set the fade time.") {
  object->mFadeTime = dAtoi(argv[2]);
}

ConsoleMethod(GuiFadeOutCtrl, setAlpha, void, 3, 3, "(U32 alpha)Set the alpha for the GUI control (0-255).") {
  object->setAlpha(dAtoi(argv[2]));
}

ConsoleMethod(GuiFadeOutCtrl, getAlpha, S32, 2, 2, "to get alpha value") { return object->getAlpha(); }

ConsoleMethod(GuiFadeOutCtrl, fadeIn, void, 2, 2, "Starts fading in the GUI control.") { object->fadeIn(); }

ConsoleMethod(GuiFadeOutCtrl, fadeOut, void, 2, 2, "Starts fading out the GUI control.") { object->fadeOut(); }

ConsoleMethod(GuiFadeOutCtrl, IsFadingDone, bool, 2, 2, "Checking whether fadeIn or out done") {
  return object->isFadingDone();
}
