#pragma once
// The GDI calls of the shell: device contexts and bitmaps are recorded handles; nothing is drawn.

#include <vector>

#include "platformWin32/win32Types.h"

struct Win32GdiState {
  enum Kind { DeviceContext, Bitmap };
  struct Object {
    HGDIOBJ handle = nullptr;
    Kind kind = DeviceContext;
    int width = 0;  // bitmaps only
    int height = 0;
    bool deleted = false;
  };
  std::vector<Object> objects;       // every object made, in order
  std::vector<HGDIOBJ> deleteOrder;  // DeleteObject calls that found a live object
  U32 nextHandleId = 1;
};

namespace Win32Gdi {
Win32GdiState& state();
void reset();
// The record of a handle, or nullptr.
const Win32GdiState::Object* find(HGDIOBJ handle);
// Objects made and not yet deleted.
U32 liveCount();
}  // namespace Win32Gdi

HDC CreateCompatibleDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// FALSE for a null, unknown or already deleted handle.
BOOL DeleteObject(HGDIOBJ object);
