/*
 * Draws the bitmap through the parent and lays a coloured rectangle over it whose opacity follows
 * the time since the last wake. onWake stamps the start tick; onRender works out the phase afresh
 * from the elapsed ticks, so a slow or skipped frame does not stretch the sequence. Changes to the
 * time fields take effect at the next draw.
 */
#include "gui/controls/guiFadeinBitmapCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/platformClocks.h"

IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

void GuiFadeinBitmapCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiFadeinBitmapCtrl));
  addField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl));
  addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiFadeinBitmapCtrl));
  addField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl));
  addField("redFade", TypeS32, Offset(mRedFade, GuiFadeinBitmapCtrl));
  addField("greenFade", TypeS32, Offset(mGreenFade, GuiFadeinBitmapCtrl));
  addField("blueFade", TypeS32, Offset(mBlueFade, GuiFadeinBitmapCtrl));
  addField("alpha", TypeS32, Offset(mAlpha, GuiFadeinBitmapCtrl));
}

bool GuiFadeinBitmapCtrl::onWake() {
  if (!Parent::onWake())
    return false;
  mWakeTick = Platform::getTickCount();
  return true;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect) {
  GFX->setSamplerState(0, GFXSAMPMagFilter, GFXTextureFilterLinear);
  GFX->setSamplerState(0, GFXSAMPMinFilter, GFXTextureFilterLinear);
  // The parent also draws the children, so the overlay covers them too.
  Parent::onRender(offset, updateRect);

  // Unsigned throughout, so the tick counter's wrap does not disturb the sequence.
  const U32 elapsed = Platform::getTickCount() - mWakeTick;
  const U32 fadeIn = U32(mFadeinTime);
  const U32 wait = U32(mWaitTime);
  const U32 fadeOut = U32(mFadeoutTime);
  // With the default times, 250 ticks give 0.75 * 255, cut to alpha 191, and 3500 ticks give 127.
  // A zero length skips its branch, so nothing divides by zero.
  if (elapsed < fadeIn) {
    mAlpha = S32((1.0f - F32(elapsed) / F32(fadeIn)) * 255.0f);
  } else if (elapsed < fadeIn + wait) {
    mAlpha = 0;
  } else if (elapsed < fadeIn + wait + fadeOut) {
    mAlpha = S32(F32(elapsed - wait - fadeIn) * 255.0f / F32(fadeOut));
  } else {
    // Without a fade-out the bitmap is left fully visible.
    mAlpha = fadeOut != 0 ? 255 : 0;
    mDone = true;
  }
  GFX->getDrawUtil()->drawRectFill(offset, offset + mBounds.extent,
                                   ColorI(U8(mRedFade), U8(mGreenFade), U8(mBlueFade), U8(mAlpha)));
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent&) { callbackIfDefined("click"); }

// Each key counts as handled, so the canvas goes on to neither accelerators nor Tab.
bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEvent&) {
  callbackIfDefined("click");
  return true;
}
