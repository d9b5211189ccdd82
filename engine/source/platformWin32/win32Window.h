#pragma once
// The game window's Windows side: its window procedure, with the platform's own handling (size
// changes into PlatformWindow, the application-active flag) and the game's script calls on
// minimise, restore, activation and deactivation. Records what the platform's parts did so tests
// can see them.

#include <vector>

#include "platformWin32/win32Types.h"

class Win32Window {
 public:
  struct SizeChange {
    WPARAM type = 0;
    S32 width = 0;
    S32 height = 0;
  };

  static Win32Window& get();
  // Not suppressed, nothing recorded.
  static void reset();

  HWND getHWND() const { return reinterpret_cast<HWND>(std::uintptr_t(0x10000)); }

  // While set (the platform sets it around its own window moves), WM_SIZE is left to the default
  // procedure: no size handling and no script call.
  bool isSizeHandlingSuppressed() const { return mSuppressSizeHandling; }
  void setSuppressSizeHandling(bool suppress) { mSuppressSizeHandling = suppress; }

  // The platform's size handling that ran, in order (resize notifications).
  const std::vector<SizeChange>& getSizeChanges() const { return mSizeChanges; }
  // Messages that reached the platform's dispatch (and then the default procedure), in order.
  const std::vector<UINT>& getDispatched() const { return mDispatched; }

  static LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void handleSize(WPARAM type, LPARAM lParam);
  void dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  bool mSuppressSizeHandling = false;
  std::vector<SizeChange> mSizeChanges;
  std::vector<UINT> mDispatched;
};
