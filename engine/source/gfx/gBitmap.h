#pragma once
// A plain bitmap in memory: width, height, format and the pixel bytes (top row first). Textures
// are made from it; the frame copy of the screen effects starts from a blank one.

#include <vector>

#include "gfx/gfxEnums.h"
#include "math/mColor.h"

class GBitmap {
 public:
  GBitmap() = default;
  // A zero-filled bitmap. Mip levels are not kept: `extrudeMips` is accepted and ignored.
  GBitmap(U32 width, U32 height, bool extrudeMips = false, GFXFormat format = GFXFormatR8G8B8A8);

  void allocateBitmap(U32 width, U32 height, bool extrudeMips = false, GFXFormat format = GFXFormatR8G8B8A8);

  U32 getWidth() const { return mWidth; }
  U32 getHeight() const { return mHeight; }
  GFXFormat getFormat() const { return mFormat; }
  U32 getBytesPerPixel() const { return GFXFormatBytesPerPixel(mFormat); }
  U32 getByteSize() const { return U32(mBits.size()); }
  const U8* getBits() const { return mBits.data(); }
  U8* getWritableBits() { return mBits.data(); }
  // The bytes of pixel (x, y); nullptr outside the bitmap.
  U8* getAddress(U32 x, U32 y);
  const U8* getAddress(U32 x, U32 y) const;

  // Pixel (x, y) as a colour: 8-bit RGB(A/X) and one-channel formats (A8 gives black with that
  // alpha, L8 grey). False, leaving `out` alone, outside the bitmap or for any other format.
  bool getColor(U32 x, U32 y, ColorI& out) const;
  // The same formats the other way; false where getColor would be.
  bool setColor(U32 x, U32 y, const ColorI& c);

 private:
  U32 mWidth = 0;
  U32 mHeight = 0;
  GFXFormat mFormat = GFXFormatR8G8B8A8;
  std::vector<U8> mBits;
};
