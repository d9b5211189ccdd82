/*
 * Draws the button from the flags its base class keeps: fill, border, text, then children, with
 * colours taken from the profile. Without a profile just the children are drawn.
 */
#include "gui/controls/guiButtonCtrl.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"

IMPLEMENT_CONOBJECT(GuiButtonCtrl);

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect) {
  if (mProfile) {
    // Pressed or on draws highlighted; inactive draws in the "not available" colours.
    const bool highlight = mActive && (mDepressed || mStateOn || mHighlighted);
    // Inactive is tested first, so a disabled toggle that is on still gets the NA colours.
    const ColorI& fill = !mActive ? mProfile->mFillColorNA : highlight ? mProfile->mFillColorHL : mProfile->mFillColor;
    const ColorI& border =
        !mActive ? mProfile->mBorderColorNA : highlight ? mProfile->mBorderColorHL : mProfile->mBorderColor;
    const RectI box(offset, mBounds.extent);
    GFXDrawUtil* draw = GFX->getDrawUtil();
    draw->drawRectFill(box, fill);
    if (mProfile->mBorder)
      draw->drawRect(box, border);
    const ColorI& text = !mActive ? mProfile->mFontColorNA : highlight ? mProfile->mFontColorHL : mProfile->mFontColor;
    draw->setBitmapModulation(text);
    // The text moves with the press.
    const Point2I textOffset = mDepressed ? offset + Point2I(1, 1) : offset;
    renderJustifiedText(textOffset, mBounds.extent, mButtonText);
    // The text colour would tint later bitmap drawing too, so it is lifted before the children
    // draw.
    draw->clearBitmapModulation();
  }
  renderChildControls(offset, updateRect);
}
