#pragma once
// The window's message queue: posted messages wait until the main loop pumps them through the
// window procedure.

#include <deque>

#include "platformWin32/win32Types.h"

struct Win32MessageQueueState {
  struct Message {
    HWND hWnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  std::deque<Message> queue;
};

namespace Win32MessageQueue {
Win32MessageQueueState& state();
void reset();
// Runs every waiting message through Win32Window::WindowProc in the order posted, including any
// posted meanwhile; returns how many ran.
U32 pump();
}  // namespace Win32MessageQueue

// Queues a message for the game window (the only window there is).
BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
