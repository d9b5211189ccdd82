#pragma once
// 2-D drawing for the interface: filled and outlined rectangles, bitmaps (plain, stretched,
// part of a source), and text. Bitmaps and text are tinted with the modulation colour (white by
// default). Each call is one logged draw into the active target.

#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxRect.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"

class GFXDevice;

class GFXDrawUtil {
 public:
  explicit GFXDrawUtil(GFXDevice* device) : mDevice(device) {}

  void setBitmapModulation(const ColorI& color) { mModulation = color; }
  void getBitmapModulation(ColorI* color) const { *color = mModulation; }
  const ColorI& getBitmapModulation() const { return mModulation; }
  void clearBitmapModulation() { mModulation = ColorI(255, 255, 255, 255); }
  // The colour text starts in (set with the modulation by most callers).
  void setTextAnchorColor(const ColorI& color) { mTextAnchor = color; }
  const ColorI& getTextAnchorColor() const { return mTextAnchor; }

  // Outlined rectangles, one pixel wide, corners inclusive.
  void drawRect(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
  void drawRect(const RectI& rect, const ColorI& color);
  void drawRectRect(const RectI& rect, const ColorI& color) { drawRect(rect, color); }
  // Filled rectangles, corners inclusive.
  void drawRectFill(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
  void drawRectFill(const RectI& rect, const ColorI& color);
  void drawRectFillRect(const RectI& rect, const ColorI& color) { drawRectFill(rect, color); }
  // A border `thickness` pixels wide just inside `rect`.
  void drawRectBorder(const RectI& rect, S32 thickness, const ColorI& color);

  // Bitmaps, alpha-blended (source alpha over inverse source alpha).
  void drawBitmap(GFXTextureObject* texture, const Point2I& pos);
  void drawBitmapSR(GFXTextureObject* texture, const Point2I& pos, const RectI& srcRect);
  void drawBitmapStretch(GFXTextureObject* texture, const RectI& dstRect);
  void drawBitmapStretchSR(GFXTextureObject* texture, const RectI& dstRect, const RectI& srcRect);

  // Text from `pos` (top-left); returns the width drawn. Nothing is drawn without a font.
  U32 drawText(GFont* font, const Point2I& pos, const char* text);
  U32 drawTextN(GFont* font, const Point2I& pos, const char* text, U32 n);

 private:
  void logDraw(GFXLogOp op, const RectI& rect, const ColorI& color, U32 objectId, const char* text,
               const RectI& srcRect = RectI());

  GFXDevice* mDevice;
  ColorI mModulation{255, 255, 255, 255};
  ColorI mTextAnchor{255, 255, 255, 255};
};
