/*
 * Holds posted messages in one process-wide deque and delivers them in a later pump, so posting
 * never runs the window procedure itself.
 */
#include "platformWin32/win32MessageQueue.h"

#include "platformWin32/win32Window.h"

namespace {
Win32MessageQueueState gQueue;
}

namespace Win32MessageQueue {

Win32MessageQueueState& state() { return gQueue; }

void reset() { gQueue = Win32MessageQueueState(); }

U32 pump() {
  U32 count = 0;
  while (!gQueue.queue.empty()) {
    // Copied and popped before the call, because the window procedure may post more while it runs.
    Win32MessageQueueState::Message m = gQueue.queue.front();
    gQueue.queue.pop_front();
    Win32Window::WindowProc(m.hWnd, m.message, m.wParam, m.lParam);
    ++count;
  }
  return count;
}

}  // namespace Win32MessageQueue

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gQueue.queue.push_back({hWnd ? hWnd : Win32Window::get().getHWND(), message, wParam, lParam});
  return TRUE;
}
