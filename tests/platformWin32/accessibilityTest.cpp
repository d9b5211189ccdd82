/*
 * Checks how the shell switches off the shortcut keys of Sticky Keys, Toggle Keys and Filter Keys
 * and later restores them. A test sets the simulated system flags, has the shell save them, then
 * calls allowAccessibilityShortcutKeys and examines both the log of writes and the flags left
 * behind. The save must come before the switch, because restoring writes back what was saved, not
 * what the system holds at that moment.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platformWin32/win32SystemParams.h"
#include "platformWin32/winMain.h"
#include "shellTestFixture.h"

namespace {

constexpr DWORD On = 0x1;
constexpr DWORD Available = 0x2;  // a bit the shell must leave as it is
// Two bits, 0x4 and 0x8. Some cases set just one of them, to show that each is cleared without the
// other.
constexpr DWORD HotKeys = 0xC;

// Keeps the order and the repeats of the log, so comparing the result checks the sequence of
// writes as well as which ones took place. Reads are left out.
std::vector<UINT> setCalls() {
  std::vector<UINT> out;
  for (const auto& c : Win32SystemParams::state().calls)
    if (c.action == SPI_SETSTICKYKEYS || c.action == SPI_SETTOGGLEKEYS || c.action == SPI_SETFILTERKEYS)
      out.push_back(c.action);
  return out;
}

class AccessibilityTest : public ShellTest {
 protected:
  void setSystem(DWORD sticky, DWORD toggle, DWORD filter) {
    auto& s = Win32SystemParams::state();
    s.stickyKeys.dwFlags = sticky;
    s.toggleKeys.dwFlags = toggle;
    // The timings are distinct and not zero, so a write that dropped or mixed them up would show.
    s.filterKeys = FILTERKEYS{sizeof(FILTERKEYS), filter, 1000, 500, 30, 7};
  }
};

TEST_F(AccessibilityTest, SwitchOffClearsHotKeysOnlyOfFeaturesThatAreOff) {
  struct Case {
    const char* name;
    DWORD sticky, toggle, filter;
    std::vector<UINT> writes;
    DWORD stickyAfter, toggleAfter, filterAfter;
  };
  const Case cases[] = {
      {"all off",
       HotKeys | Available,
       HotKeys | Available,
       HotKeys | Available,
       {SPI_SETSTICKYKEYS, SPI_SETTOGGLEKEYS, SPI_SETFILTERKEYS},
       Available,
       Available,
       Available},
      {"sticky keys on",
       On | HotKeys,
       HotKeys,
       HotKeys,
       {SPI_SETTOGGLEKEYS, SPI_SETFILTERKEYS},
       On | HotKeys,
       0,
       0},
      {"toggle keys on",
       HotKeys,
       On | HotKeys,
       0x4,
       {SPI_SETSTICKYKEYS, SPI_SETFILTERKEYS},
       0,
       On | HotKeys,
       0},
      {"filter keys on",
       0x8,
       HotKeys,
       On | HotKeys,
       {SPI_SETSTICKYKEYS, SPI_SETTOGGLEKEYS},
       0,
       0,
       On | HotKeys},
      {"all on", On | HotKeys, On, On | 0x8, {}, On | HotKeys, On, On | 0x8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSystem(c.sticky, c.toggle, c.filter);
    Win32Shell::saveAccessibilitySettings();
    // The log would otherwise still hold the save's reads and the writes of earlier cases.
    Win32SystemParams::state().calls.clear();

    // With everything off, 0xE loses 0xC and leaves 0x2. A feature that is on, such as 0xD, keeps
    // its flags and gets no write at all.
    allowAccessibilityShortcutKeys(false);

    EXPECT_EQ(setCalls(), c.writes);
    for (const auto& call : Win32SystemParams::state().calls)
      EXPECT_EQ(call.winIni, 0u);  // never saved to the user's profile
    const auto& s = Win32SystemParams::state();
    EXPECT_EQ(s.stickyKeys.dwFlags, c.stickyAfter);
    EXPECT_EQ(s.toggleKeys.dwFlags, c.toggleAfter);
    EXPECT_EQ(s.filterKeys.dwFlags, c.filterAfter);
    // The rest of the filter record goes back untouched.
    EXPECT_EQ(s.filterKeys.cbSize, sizeof(FILTERKEYS));
    EXPECT_EQ(s.filterKeys.iWaitMSec, 1000u);
    EXPECT_EQ(s.filterKeys.iBounceMSec, 7u);
  }
}

TEST_F(AccessibilityTest, RestoreWritesTheSavedRecordsBackByteForByte) {
  setSystem(HotKeys | Available, On | 0x8, HotKeys);
  Win32Shell::saveAccessibilitySettings();
  // A copy by value, so it keeps the original records while the live state changes below.
  Win32SystemParamsState saved = Win32SystemParams::state();
  allowAccessibilityShortcutKeys(false);
  setSystem(0x40, 0x40, 0x40);  // someone else changed them meanwhile
  Win32SystemParams::state().calls.clear();

  allowAccessibilityShortcutKeys(true);

  EXPECT_EQ(setCalls(), (std::vector<UINT>{SPI_SETSTICKYKEYS, SPI_SETTOGGLEKEYS, SPI_SETFILTERKEYS}));
  const auto& s = Win32SystemParams::state();
  // Whole records are compared, so the sizes and the filter timings count as well as the flags.
  EXPECT_EQ(std::memcmp(&s.stickyKeys, &saved.stickyKeys, sizeof(STICKYKEYS)), 0);
  EXPECT_EQ(std::memcmp(&s.toggleKeys, &saved.toggleKeys, sizeof(TOGGLEKEYS)), 0);
  EXPECT_EQ(std::memcmp(&s.filterKeys, &saved.filterKeys, sizeof(FILTERKEYS)), 0);
}

TEST_F(AccessibilityTest, ARecordThatCouldNotBeReadIsNeverWritten) {
  for (UINT failing : {SPI_GETSTICKYKEYS, SPI_GETTOGGLEKEYS, SPI_GETFILTERKEYS}) {
    SCOPED_TRACE(failing);
    // Clears the failure set in the previous round; the count of four below relies on just one
    // read failing.
    Win32SystemParams::reset();
    // The on bit is clear and both hot key bits are set, so switching off has something to clear
    // in each record that was read.
    setSystem(0x1C, 0x1C, 0x1C);
    Win32SystemParams::setFailing(failing, true);
    Win32Shell::saveAccessibilitySettings();
    Win32SystemParams::state().calls.clear();

    allowAccessibilityShortcutKeys(true);
    allowAccessibilityShortcutKeys(false);

    UINT unwritten = failing + 1;  // each SPI_SET follows its SPI_GET
    for (UINT action : setCalls()) EXPECT_NE(action, unwritten);
    // Each of the two calls writes the two records that could be read: 2 x 2 = 4.
    EXPECT_EQ(setCalls().size(), 4u);
    const auto& s = Win32SystemParams::state();
    DWORD unreadFlags = failing == SPI_GETSTICKYKEYS   ? s.stickyKeys.dwFlags
                        : failing == SPI_GETTOGGLEKEYS ? s.toggleKeys.dwFlags
                                                       : s.filterKeys.dwFlags;
    EXPECT_EQ(unreadFlags, 0x1Cu);
  }
}

TEST(SystemParametersInfo, ReadNeedsTheRecordSizeFilledIn) {
  Win32SystemParams::reset();
  Win32SystemParams::state().stickyKeys.dwFlags = 0x7;
  STICKYKEYS record{0, 0};
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(record), &record, 0));
  EXPECT_EQ(record.dwFlags, 0u);
  record.cbSize = sizeof(record);
  // A correct cbSize is not enough; the size passed as an argument has to match too.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETSTICKYKEYS, 0, &record, 0));
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(record), &record, 0));
  EXPECT_EQ(record.dwFlags, 0x7u);
  FILTERKEYS wrong{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(wrong), &wrong, 0));
  // This test has no fixture to clean up after it, so it puts the state back itself.
  Win32SystemParams::reset();
}

}  // namespace
