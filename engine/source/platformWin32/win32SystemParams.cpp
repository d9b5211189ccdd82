/*
 * Answers system parameter calls from three in-memory records. A call is checked against the list
 * of failing actions, copied in one direction by a shared template, then logged with its outcome,
 * whether it worked or not.
 */
#include "platformWin32/win32SystemParams.h"

#include <algorithm>
#include <cstring>

namespace {
Win32SystemParamsState gParams;

// With get true the system's record goes to the caller, otherwise the caller's replaces it.
template <class Record>
bool transfer(Record& systemRecord, bool get, UINT uiParam, PVOID pvParam) {
  if (!pvParam || uiParam != sizeof(Record)) return false;
  UINT size = 0;
  // cbSize is the first member of all three records, so it can be read from the start of the
  // buffer.
  std::memcpy(&size, pvParam, sizeof(size));
  if (size != sizeof(Record)) return false;
  if (get)
    std::memcpy(pvParam, &systemRecord, sizeof(Record));
  else
    std::memcpy(&systemRecord, pvParam, sizeof(Record));
  return true;
}
}  // namespace

namespace Win32SystemParams {

Win32SystemParamsState& state() { return gParams; }

void reset() { gParams = Win32SystemParamsState(); }

void setFailing(UINT action, bool failing) {
  auto& list = gParams.failingActions;
  // Erasing first keeps an action listed at most once.
  list.erase(std::remove(list.begin(), list.end(), action), list.end());
  if (failing) list.push_back(action);
}

}  // namespace Win32SystemParams

BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni) {
  const auto& failing = gParams.failingActions;
  bool ok = false;
  if (std::find(failing.begin(), failing.end(), action) == failing.end()) {
    switch (action) {
      case SPI_GETSTICKYKEYS:
        ok = transfer(gParams.stickyKeys, true, uiParam, pvParam);
        break;
      case SPI_SETSTICKYKEYS:
        ok = transfer(gParams.stickyKeys, false, uiParam, pvParam);
        break;
      case SPI_GETTOGGLEKEYS:
        ok = transfer(gParams.toggleKeys, true, uiParam, pvParam);
        break;
      case SPI_SETTOGGLEKEYS:
        ok = transfer(gParams.toggleKeys, false, uiParam, pvParam);
        break;
      case SPI_GETFILTERKEYS:
        ok = transfer(gParams.filterKeys, true, uiParam, pvParam);
        break;
      case SPI_SETFILTERKEYS:
        ok = transfer(gParams.filterKeys, false, uiParam, pvParam);
        break;
      // An unknown action leaves ok false: the caller gets FALSE and the call is still logged.
      default:
        break;
    }
  }
  gParams.calls.push_back({action, winIni, ok});
  return ok ? TRUE : FALSE;
}
