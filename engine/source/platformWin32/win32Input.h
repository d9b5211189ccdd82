#pragma once
// Keyboard input as the shell sees it on Windows: the chain of low-level keyboard hooks and the
// key-state table behind GetKeyState. Nothing here reads a real keyboard: tests (and the main
// loop, once it has input) feed key records through the installed hooks and set key states.

#include <vector>

#include "platformWin32/win32Types.h"

struct Win32InputState {
  struct Hook {
    HHOOK handle = nullptr;
    HOOKPROC proc = nullptr;
  };
  std::vector<Hook> hooks;  // newest first, as the system calls them
  U32 nextHookId = 1;
  U32 passedToSystem = 0;  // key records that went past the last hook
  bool keyDown[256] = {};
};

namespace Win32Input {
Win32InputState& state();
// No hooks, no keys held, counters to zero.
void reset();

// Runs one key record through the hook chain as the system would: returns non-zero when a hook
// swallowed it, 0 when it went on to the windows (counted in passedToSystem).
LRESULT feedKey(UINT message, const KBDLLHOOKSTRUCT& record, int code = HC_ACTION);
void setKeyDown(int virtualKey, bool down);
}  // namespace Win32Input

// Only WH_KEYBOARD_LL hooks exist here; any other kind fails with null.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// The next hook after `hook` in the chain, or the system's handling (0) at its end.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);
// High bit set (negative) while the key is held.
SHORT GetKeyState(int virtualKey);
