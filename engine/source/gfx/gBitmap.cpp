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
  return mBits.data() + (size_t(y) * mWidth + x) * getBytesPerPixel();
}
