#pragma once
// Fonts with fixed metrics: every character advances by the same width, so text sizes are exact
// and predictable in tests. A font of size S is S pixels high with its baseline at 4/5 of that and
// advances max(1, S / 2) pixels a character; tabs count as four characters, newlines as none.

#include <string>

#include "core/types.h"

class GFont {
 public:
  // The font of `faceName` at `size` (cached; the same pointer for the same face, ignoring case,
  // and size). Fonts live until the process ends. Size 0 counts as 1.
  static GFont* create(const char* faceName, U32 size);

  const char* getFaceName() const { return mFaceName.c_str(); }
  U32 getSize() const { return mSize; }
  U32 getHeight() const { return mSize; }
  U32 getBaseline() const { return (mSize * 4) / 5; }
  U32 getCharWidth(char c) const;
  U32 getStrWidth(const char* text) const;
  // Width of the first `n` characters (stopping at the text's end).
  U32 getStrNWidth(const char* text, U32 n) const;
  // How many leading characters fit in `width` pixels.
  U32 getBreakPos(const char* text, U32 width) const;

  GFont(const char* faceName, U32 size);

 private:
  std::string mFaceName;
  U32 mSize;
  U32 mAdvance;
};
