#include "platformWin32/win32Window.h"

#include "console/console.h"
#include "platform/platformWindow.h"

namespace {
Win32Window gWindow;
}

Win32Window& Win32Window::get() { return gWindow; }

void Win32Window::reset() { gWindow = Win32Window(); }

void Win32Window::handleSize(WPARAM type, LPARAM lParam) {
  S32 width = LOWORD(std::uintptr_t(lParam));
  S32 height = HIWORD(std::uintptr_t(lParam));
  mSizeChanges.push_back({type, width, height});
  // A zero extent is not a size the canvas can lay out in; keep the last real one.
  if (width > 0 && height > 0) PlatformWindow::get().setClientExtent(Point2I(width, height));
}

void Win32Window::dispatch(UINT message, WPARAM wParam, LPARAM) {
  mDispatched.push_back(message);
  if (message == WM_ACTIVATEAPP) PlatformWindow::get().setAppActive(wParam != 0);
}

LRESULT Win32Window::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Window& window = get();
  switch (message) {
    case WM_SIZE:
      if (window.isSizeHandlingSuppressed()) break;
      if (wParam == SIZE_MINIMIZED) {
        // Nothing to lay out while minimised; only the sound stops.
        Con::executef(1, "sfxPause");
        return 0;
      }
      window.handleSize(wParam, lParam);
      if (wParam == SIZE_RESTORED) Con::executef(1, "sfxResume");
      return 0;
    case WM_ACTIVATE:
      // A click into the window (WA_CLICKACTIVE) resumes nothing: the scripts' pause stays.
      if (LOWORD(wParam) == WA_ACTIVE) {
        Con::executef(1, "TRV178Fix");
        Con::executef(1, "gameresume");
      } else if (LOWORD(wParam) == WA_INACTIVE) {
        Con::executef(1, "gamepause");
      }
      break;
    default:
      break;
  }
  window.dispatch(message, wParam, lParam);
  return 0;  // the default procedure's answer to every message we see
}
