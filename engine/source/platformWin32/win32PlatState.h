#pragma once
// What the platform keeps of the Windows process: the instance handle and the font device context
// with its glyph bitmap, which the font code renders through. The entry fills them in around the
// platform's main.

#include "platformWin32/win32Types.h"

struct Win32PlatState {
  HINSTANCE appInstance = nullptr;
  HDC fontDC = nullptr;
  HBITMAP fontBMP = nullptr;

  static constexpr int GlyphBitmapSize = 256;  // the glyph bitmap is square
};

Win32PlatState& winState();
void resetWinState();
