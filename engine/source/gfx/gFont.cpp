/*
 * Measures text by adding up per-character widths and hands out shared fonts from a list that
 * create searches before adding to it.
 */
#include "gfx/gFont.h"

#include <memory>
#include <vector>

#include "core/stringFunctions.h"

namespace {
// The list holds pointers to fonts, not fonts, so those already handed out stay put when it grows.
std::vector<std::unique_ptr<GFont>>& fontCache() {
  static std::vector<std::unique_ptr<GFont>> cache;
  return cache;
}
}  // namespace

GFont::GFont(const char* faceName, U32 size)
    : mFaceName(faceName ? faceName : ""), mSize(size == 0 ? 1 : size), mAdvance(getMax<U32>(1, mSize / 2)) {}

GFont* GFont::create(const char* faceName, U32 size) {
  // Done before the search: the constructor stores 1 for size 0, so an unadjusted 0 would never
  // match and would add a font on every call.
  if (size == 0) size = 1;
  const char* face = faceName ? faceName : "";
  for (auto& f : fontCache())
    if (f->mSize == size && dStricmp(f->mFaceName.c_str(), face) == 0) return f.get();
  fontCache().push_back(std::make_unique<GFont>(face, size));
  return fontCache().back().get();
}

U32 GFont::getCharWidth(char c) const {
  if (c == '\t') return mAdvance * 4;
  if (c == '\n' || c == '\r') return 0;
  return mAdvance;
}

U32 GFont::getStrWidth(const char* text) const { return getStrNWidth(text, U32_MAX); }

U32 GFont::getStrNWidth(const char* text, U32 n) const {
  if (!text) return 0;
  U32 w = 0;
  for (U32 i = 0; i < n && text[i]; i++) w += getCharWidth(text[i]);
  return w;
}

U32 GFont::getBreakPos(const char* text, U32 width) const {
  if (!text) return 0;
  U32 w = 0, i = 0;
  for (; text[i]; i++) {
    const U32 cw = getCharWidth(text[i]);
    // At 10 pixels a character and a width of 35, three characters fit; the fourth would reach 40.
    if (w + cw > width) break;
    w += cw;
  }
  return i;
}
