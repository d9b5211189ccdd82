/*
 * Stores pixels in one byte vector, rows packed end to end without padding, and converts between
 * those bytes and a ColorI by format. getColor and setColor reach a pixel through getAddress,
 * whose null answer is their bounds check.
 */
#include "gfx/gBitmap.h"

GBitmap::GBitmap(U32 width, U32 height, bool extrudeMips, GFXFormat format) {
  allocateBitmap(width, height, extrudeMips, format);
}

void GBitmap::allocateBitmap(U32 width, U32 height, bool, GFXFormat format) {
  mWidth = width;
  mHeight = height;
  mFormat = format;
  mBits.assign(size_t(width) * height * GFXFormatBytesPerPixel(format), 0);
}

U8* GBitmap::getAddress(U32 x, U32 y) {
  if (x >= mWidth || y >= mHeight || mBits.empty()) return nullptr;
  // In a four-byte format 10 pixels wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  return mBits.data() + (size_t(y) * mWidth + x) * getBytesPerPixel();
}

const U8* GBitmap::getAddress(U32 x, U32 y) const { return const_cast<GBitmap*>(this)->getAddress(x, y); }

bool GBitmap::getColor(U32 x, U32 y, ColorI& out) const {
  const U8* p = getAddress(x, y);
  if (!p) return false;
  switch (mFormat) {
    case GFXFormatR8G8B8A8:
      out.set(p[0], p[1], p[2], p[3]);
      return true;
    case GFXFormatR8G8B8:
    case GFXFormatR8G8B8X8:
      out.set(p[0], p[1], p[2], 255);
      return true;
    case GFXFormatA8:
      out.set(0, 0, 0, p[0]);
      return true;
    case GFXFormatL8:
      out.set(p[0], p[0], p[0], 255);
      return true;
    default:
      return false;
  }
}

bool GBitmap::setColor(U32 x, U32 y, const ColorI& c) {
  U8* p = getAddress(x, y);
  if (!p) return false;
  switch (mFormat) {
    case GFXFormatR8G8B8A8:
      // Alpha is the only byte this format has beyond the three-byte one, so the rest is shared by
      // falling through.
      p[3] = c.alpha;
      [[fallthrough]];
    case GFXFormatR8G8B8:
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      return true;
    case GFXFormatR8G8B8X8:
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      p[3] = 255;
      return true;
    case GFXFormatA8:
      p[0] = c.alpha;
      return true;
    case GFXFormatL8:
      // Only red is kept, so a colour that is not grey reads back as the grey of its red.
      p[0] = c.red;
      return true;
    default:
      return false;
  }
}
