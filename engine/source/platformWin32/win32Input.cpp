/*
 * Models a keyboard hook chain and key-state table in one shared state. feedKey enters at the
 * newest hook, and a record moves on only when that hook calls CallNextHookEx.
 */
#include "platformWin32/win32Input.h"

#include <algorithm>

namespace {
Win32InputState gInput;

// The chain position of a hook, or the end of the chain when it is not installed.
size_t hookIndex(HHOOK hook) {
  auto it = std::find_if(gInput.hooks.begin(), gInput.hooks.end(),
                         [hook](const Win32InputState::Hook& h) { return h.handle == hook; });
  return size_t(it - gInput.hooks.begin());
}

LRESULT callFrom(size_t index, int code, WPARAM wParam, LPARAM lParam) {
  // Past the last hook, or with none installed, the record counts as delivered to the system.
  if (index >= gInput.hooks.size()) {
    gInput.passedToSystem++;
    return 0;
  }
  return gInput.hooks[index].proc(code, wParam, lParam);
}
}  // namespace

namespace Win32Input {

Win32InputState& state() { return gInput; }

void reset() { gInput = Win32InputState(); }

LRESULT feedKey(UINT message, const KBDLLHOOKSTRUCT& record, int code) {
  KBDLLHOOKSTRUCT copy = record;  // hooks get a pointer to the system's own copy
  // The pointer is valid only during this call, so hooks must copy what they keep.
  return callFrom(0, code, WPARAM(message), reinterpret_cast<LPARAM>(&copy));
}

void setKeyDown(int virtualKey, bool down) {
  if (virtualKey >= 0 && virtualKey < 256) gInput.keyDown[virtualKey] = down;
}

}  // namespace Win32Input

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_KEYBOARD_LL || !proc) return nullptr;
  HHOOK handle = reinterpret_cast<HHOOK>(std::uintptr_t(gInput.nextHookId++) << 4);
  // Inserting at the front makes the newest hook run first.
  gInput.hooks.insert(gInput.hooks.begin(), {handle, proc});
  return handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  size_t index = hookIndex(hook);
  // An uninstalled handle already yields the end index, so it goes to the system and not to
  // another hook.
  return callFrom(index >= gInput.hooks.size() ? index : index + 1, code, wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  size_t index = hookIndex(hook);
  if (index >= gInput.hooks.size()) return FALSE;
  gInput.hooks.erase(gInput.hooks.begin() + std::ptrdiff_t(index));
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= 256) return 0;
  // As a 16-bit value -128 is 0xFF80: the high bit is set and the low bit is clear.
  return gInput.keyDown[virtualKey] ? SHORT(-128) : SHORT(0);
}
