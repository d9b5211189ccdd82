/*
 * Turns 2D draw calls for rectangles, borders, bitmaps and text into entries in the device's log;
 * no pixels are produced here. The calls funnel into logDraw, which fills one entry and hands it
 * to the device, and the device files it under the active target. Bitmap draws also change device
 * state before they log, while rectangles and text leave it alone. Bitmaps and text take their
 * colour from the shared mModulation, rectangles from their argument.
 */
#include "gfx/gfxDrawUtil.h"

#include <string>

namespace {
// Both corners are inside the rectangle, hence the + 1: (2,3) to (5,3) gives an extent of 4 by 1.
RectI fromCorners(const Point2I& ul, const Point2I& lr) {
  return RectI(ul.x, ul.y, lr.x - ul.x + 1, lr.y - ul.y + 1);
}
}  // namespace

void GFXDrawUtil::logDraw(GFXLogOp op, const RectI& rect, const ColorI& color, U32 objectId, const char* text,
                          const RectI& srcRect) {
  if (!mDevice->logging()) return;
  GFXLogEntry e;
  e.op = op;
  e.rect = rect;
  e.color = color;
  e.objectId = objectId;
  e.srcRect = srcRect;
  // A std::string must not be assigned from null, so draws without text leave the field empty.
  if (text) e.text = text;
  mDevice->log(e);
}

void GFXDrawUtil::drawRect(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color) {
  logDraw(GFXLogOp::DrawRect, fromCorners(upperLeft, lowerRight), color, 0, nullptr);
}

void GFXDrawUtil::drawRect(const RectI& rect, const ColorI& color) {
  logDraw(GFXLogOp::DrawRect, rect, color, 0, nullptr);
}

void GFXDrawUtil::drawRectFill(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color) {
  logDraw(GFXLogOp::DrawRectFill, fromCorners(upperLeft, lowerRight), color, 0, nullptr);
}

void GFXDrawUtil::drawRectFill(const RectI& rect, const ColorI& color) {
  logDraw(GFXLogOp::DrawRectFill, rect, color, 0, nullptr);
}

// Logs four filled strips, not one outline. The sides start below the top strip and stop above the
// bottom one: a 10x6 rect with thickness 2 gives two 10x2 strips and two 2x2 sides.
void GFXDrawUtil::drawRectBorder(const RectI& rect, S32 thickness, const ColorI& color) {
  if (thickness <= 0 || !rect.isValidRect()) return;
  const S32 t = getMin(thickness, getMin(rect.extent.x, rect.extent.y));
  const S32 x = rect.point.x, y = rect.point.y, w = rect.extent.x, h = rect.extent.y;
  drawRectFill(RectI(x, y, w, t), color);                      // top
  drawRectFill(RectI(x, y + h - t, w, t), color);              // bottom
  drawRectFill(RectI(x, y + t, t, h - 2 * t), color);          // left
  drawRectFill(RectI(x + w - t, y + t, t, h - 2 * t), color);  // right
}

void GFXDrawUtil::drawBitmap(GFXTextureObject* texture, const Point2I& pos) {
  // Checked here because getSize is called before drawBitmapStretchSR can do its own null check.
  if (!texture) return;
  drawBitmapStretchSR(texture, RectI(pos, texture->getSize()), RectI(Point2I(), texture->getSize()));
}

void GFXDrawUtil::drawBitmapSR(GFXTextureObject* texture, const Point2I& pos, const RectI& srcRect) {
  drawBitmapStretchSR(texture, RectI(pos, srcRect.extent), srcRect);
}

void GFXDrawUtil::drawBitmapStretch(GFXTextureObject* texture, const RectI& dstRect) {
  if (!texture) return;
  drawBitmapStretchSR(texture, dstRect, RectI(Point2I(), texture->getSize()));
}

void GFXDrawUtil::drawBitmapStretchSR(GFXTextureObject* texture, const RectI& dstRect, const RectI& srcRect) {
  if (!texture) return;
  // These states are set even when logging is off, and they stay set after the call.
  mDevice->setRenderState(GFXRSAlphaBlendEnable, 1);
  mDevice->setRenderState(GFXRSSrcBlend, GFXBlendSrcAlpha);
  mDevice->setRenderState(GFXRSDestBlend, GFXBlendInvSrcAlpha);
  mDevice->setTexture(0, texture);
  mDevice->setTextureStageState(0, GFXTSSColorOp, GFXTOPModulate);
  mDevice->setupGenericShaders(GFXDevice::GSModColorTexture);
  logDraw(GFXLogOp::DrawBitmap, dstRect, mModulation, texture->getId(), nullptr, srcRect);
}

U32 GFXDrawUtil::drawText(GFont* font, const Point2I& pos, const char* text) {
  return drawTextN(font, pos, text, U32_MAX);
}

U32 GFXDrawUtil::drawTextN(GFont* font, const Point2I& pos, const char* text, U32 n) {
  if (!font || !text) return 0;
  // Measured outside the logging check because callers get the width back either way.
  const U32 width = font->getStrNWidth(text, n);
  if (mDevice->logging()) {
    std::string shown(text);
    // Only ever shortens: drawText passes U32_MAX for the whole string, and resizing to that would
    // try to grow it.
    if (n < shown.size()) shown.resize(n);
    logDraw(GFXLogOp::DrawText, RectI(pos.x, pos.y, S32(width), S32(font->getHeight())), mModulation, 0,
            shown.c_str());
  }
  return width;
}
