/*
 * Keeps one process-wide record; resetting it forgets the handles without releasing them.
 */
#include "platformWin32/win32PlatState.h"

namespace {
Win32PlatState gWinState;
}

Win32PlatState& winState() { return gWinState; }

void resetWinState() { gWinState = Win32PlatState(); }
