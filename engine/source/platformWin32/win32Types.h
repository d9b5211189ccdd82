/*
 * Fixes the integer widths that message packing and record copying rely on: DWORD and LONG are 32
 * bits whatever the host's long is, and WPARAM and LPARAM are pointer-sized, so a message can
 * carry a structure's address.
 */
#pragma once
// The Windows types and constants the application shell uses, with our own definitions: the shell
// is written against the Windows calls, and on this platform those calls are our stand-ins.
// Values are the system's own so that records and messages mean what they mean on Windows.

#include <cstdint>

#include "core/types.h"

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCWSTR = const wchar_t*;
using PVOID = void*;

// Handles are opaque pointers; each kind is its own type so they do not mix by accident.
using HANDLE = void*;
using HGDIOBJ = void*;
// The handle structs have no body here, so a handle can be passed and compared but not
// dereferenced. Each still converts implicitly to HANDLE or HGDIOBJ.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HHOOK__;
using HHOOK = HHOOK__*;
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr WORD LOWORD(std::uintptr_t value) { return WORD(value & 0xFFFF); }
// The mask drops bits above 31, so a sign-extended 64-bit LPARAM gives the same answer as a 32-bit
// one.
constexpr WORD HIWORD(std::uintptr_t value) { return WORD((value >> 16) & 0xFFFF); }
// Widened to DWORD before the shift, since a WORD promotes to int and a high half of 0x8000 or
// more would reach its sign bit. MAKELPARAM(800, 600) is 0x02580320.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(DWORD(low) | (DWORD(high) << 16)); }

// ---- low-level keyboard hook ----------------------------------------------------------------------
constexpr int WH_KEYBOARD_LL = 13;
constexpr int HC_ACTION = 0;
constexpr DWORD LLKHF_ALTDOWN = 0x20;

// The hook procedure casts its lParam straight to this, so field order and widths must stay as
// they are.
struct KBDLLHOOKSTRUCT {
  DWORD vkCode;
  DWORD scanCode;
  DWORD flags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;

// ---- window messages ------------------------------------------------------------------------------
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// Windows sends the SYS forms instead while Alt is held, so a test for key messages needs all
// four.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;

constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// These are compared with the low word of WM_ACTIVATE's wParam; the high word tells whether the
// window is minimised.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

constexpr int SW_SHOWNORMAL = 1;

// ---- accessibility records ------------------------------------------------------------------------
constexpr UINT SPI_GETFILTERKEYS = 0x0032;
constexpr UINT SPI_SETFILTERKEYS = 0x0033;
constexpr UINT SPI_GETTOGGLEKEYS = 0x0034;
constexpr UINT SPI_SETTOGGLEKEYS = 0x0035;
constexpr UINT SPI_GETSTICKYKEYS = 0x003A;
constexpr UINT SPI_SETSTICKYKEYS = 0x003B;

// cbSize must stay first: SystemParametersInfoW reads it from the start of the caller's buffer.
struct STICKYKEYS {
  UINT cbSize;
  DWORD dwFlags;
};
struct TOGGLEKEYS {
  UINT cbSize;
  DWORD dwFlags;
};
struct FILTERKEYS {
  UINT cbSize;
  DWORD dwFlags;
  DWORD iWaitMSec;
  DWORD iDelayMSec;
  DWORD iRepeatMSec;
  DWORD iBounceMSec;
};
// Two or six 4-byte fields without padding; the sizes are compared exactly at run time.
static_assert(sizeof(STICKYKEYS) == 8 && sizeof(TOGGLEKEYS) == 8 && sizeof(FILTERKEYS) == 24);

// Bit 0 is the on flag and bits 2 and 3 the hot-key pair in all three families, which lets one
// template treat them alike.
constexpr DWORD SKF_STICKYKEYSON = 0x1;
constexpr DWORD SKF_HOTKEYACTIVE = 0x4;
constexpr DWORD SKF_CONFIRMHOTKEY = 0x8;
constexpr DWORD TKF_TOGGLEKEYSON = 0x1;
constexpr DWORD TKF_HOTKEYACTIVE = 0x4;
constexpr DWORD TKF_CONFIRMHOTKEY = 0x8;
constexpr DWORD FKF_FILTERKEYSON = 0x1;
constexpr DWORD FKF_HOTKEYACTIVE = 0x4;
constexpr DWORD FKF_CONFIRMHOTKEY = 0x8;

// ---- errors ---------------------------------------------------------------------------------------
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
// CreateMutexW sets this while still returning a handle, so a null test alone does not show it.
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
