#pragma once
// The system parameters the shell reads and writes (the three accessibility records), held in
// memory. Tests read and set the system's records, make a read fail, and look at the calls made.

#include <vector>

#include "platformWin32/win32Types.h"

struct Win32SystemParamsState {
  struct Call {
    UINT action = 0;
    UINT winIni = 0;
    bool succeeded = false;
  };
  // The system's current settings (cbSize filled in).
  STICKYKEYS stickyKeys{sizeof(STICKYKEYS), 0};
  TOGGLEKEYS toggleKeys{sizeof(TOGGLEKEYS), 0};
  FILTERKEYS filterKeys{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
  std::vector<UINT> failingActions;  // these actions fail (return FALSE, nothing copied)
  std::vector<Call> calls;           // every call, in order
};

namespace Win32SystemParams {
Win32SystemParamsState& state();
// Every feature's flags 0, no failures, no calls recorded.
void reset();
void setFailing(UINT action, bool failing);
}  // namespace Win32SystemParams

// SPI_GET/SET for STICKYKEYS, TOGGLEKEYS and FILTERKEYS. As on Windows, the record's cbSize (and
// uiParam, which must be that size) has to be filled in, else the call fails and copies nothing.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
