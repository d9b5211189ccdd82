/*
 * Checks the shell's low-level keyboard hook, which swallows certain shortcuts while the
 * application is active, and the simulated hook chain it runs in. The table tests feed key records
 * through the chain: a result of 1 means the key was swallowed, 0 that it was passed on. Two
 * running counters, one in an older hook and one for the system, confirm where each key went.
 */
#include <gtest/gtest.h>

#include "platform/platformWindow.h"
#include "platformWin32/win32Input.h"
#include "platformWin32/winMain.h"
#include "shellTestFixture.h"

namespace {

struct KeyCase {
  const char* name;
  DWORD vk;
  DWORD flags;
  // Alt travels in the record's flags but Ctrl does not, so it has to be set as key state before
  // the key is fed.
  bool ctrlHeld;
  bool blocked;
};

const KeyCase kKeyCases[] = {
    {"Alt+Escape", VK_ESCAPE, LLKHF_ALTDOWN, false, true},
    {"Alt+Space", VK_SPACE, LLKHF_ALTDOWN, false, true},
    {"Alt+Enter", VK_RETURN, LLKHF_ALTDOWN, false, true},
    {"Ctrl+Escape", VK_ESCAPE, 0, true, true},
    {"left Windows key", VK_LWIN, 0, false, true},
    {"right Windows key", VK_RWIN, 0, false, true},
    {"Windows key with Alt", VK_LWIN, LLKHF_ALTDOWN, false, true},
    {"Alt+Tab", VK_TAB, LLKHF_ALTDOWN, false, false},
    {"Ctrl+Tab", VK_TAB, 0, true, false},
    {"plain Escape", VK_ESCAPE, 0, false, false},
    {"plain Space", VK_SPACE, 0, false, false},
    {"plain Enter", VK_RETURN, 0, false, false},
    {"Ctrl+Enter", VK_RETURN, 0, true, false},
    {"Ctrl+Space", VK_SPACE, 0, true, false},
    {"Alt alone", VK_MENU, LLKHF_ALTDOWN, false, false},
    {"letter with other flag bits", 'A', 0x1 | 0x10 | 0x80, false, false},
    {"Escape with flags but not Alt", VK_ESCAPE, 0x1 | 0x10 | 0x80, false, false},
};

// Windows sends keys pressed with Alt as the WM_SYS messages, so both forms must be filtered.
// Releases are covered as well as presses.
const UINT kKeyMessages[] = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP};

KBDLLHOOKSTRUCT keyRecord(const KeyCase& c) { return KBDLLHOOKSTRUCT{c.vk, 0, c.flags, 0, 0}; }

// The hook chain as the shell meets it: an older hook below ours records what is passed on.
class KeyboardHookTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sNextHookCalls = 0;
    // The order matters: the base SetUp clears earlier hooks, and the newest hook runs first, so
    // the recording hook must be installed before the shell's to sit behind it.
    SetWindowsHookExW(WH_KEYBOARD_LL, &olderHook, nullptr, 0);
    Win32Shell::state().keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &lowLevelKeyboardProc, nullptr, 0);
  }

  // Passes the key on after counting it, so that it still reaches the system and the second
  // counter moves too.
  static LRESULT olderHook(int code, WPARAM wParam, LPARAM lParam) {
    ++sNextHookCalls;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // Static because a hook procedure is a plain function with no object. It outlives each test,
  // hence the zeroing in SetUp.
  static inline U32 sNextHookCalls = 0;
};

TEST_F(KeyboardHookTest, BlockedTableWhileActiveAndInactive) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    Win32Input::setKeyDown(VK_CONTROL, c.ctrlHeld);
    KBDLLHOOKSTRUCT record = keyRecord(c);
    // Asked before the activity loop because the answer depends on the key alone; whether the
    // application is active only decides if the hook acts on it.
    EXPECT_EQ(isBlockedShortcutKey(&record), c.blocked);

    for (bool active : {true, false}) {
      PlatformWindow::get().setAppActive(active);
      for (UINT message : kKeyMessages) {
        SCOPED_TRACE(testing::Message()
                     << (active ? "active" : "inactive") << " message 0x" << std::hex << message);
        U32 nextBefore = sNextHookCalls;
        U32 systemBefore = Win32Input::state().passedToSystem;
        bool swallowed = active && c.blocked;
        EXPECT_EQ(Win32Input::feedKey(message, record), swallowed ? 1 : 0);
        // A swallowed key reaches neither the next hook nor any window.
        EXPECT_EQ(sNextHookCalls - nextBefore, swallowed ? 0u : 1u);
        EXPECT_EQ(Win32Input::state().passedToSystem - systemBefore, swallowed ? 0u : 1u);
      }
    }
  }
}

TEST_F(KeyboardHookTest, OnlyKeyActionsAreFiltered) {
  // This key is swallowed as an ordinary key press, so only the message or the code can be what
  // lets it through below.
  KBDLLHOOKSTRUCT winKey{VK_LWIN, 0, 0, 0, 0};
  struct {
    const char* name;
    int code;
    UINT message;
  } const passing[] = {
      {"a non-key message", HC_ACTION, 0x0102 /* WM_CHAR */},
      {"a mouse message", HC_ACTION, 0x0200 /* WM_MOUSEMOVE */},
      {"a code other than HC_ACTION", 3, WM_KEYDOWN},
      {"a negative code", -1, WM_KEYDOWN},
  };
  for (const auto& p : passing) {
    SCOPED_TRACE(p.name);
    U32 before = sNextHookCalls;
    EXPECT_EQ(Win32Input::feedKey(p.message, winKey, p.code), 0);
    EXPECT_EQ(sNextHookCalls, before + 1);
  }
}

TEST_F(KeyboardHookTest, ControlStateIsReadAtTheTimeOfTheKey) {
  KBDLLHOOKSTRUCT escape{VK_ESCAPE, 0, 0, 0, 0};
  Win32Input::setKeyDown(VK_CONTROL, true);
  EXPECT_EQ(Win32Input::feedKey(WM_KEYDOWN, escape), 1);
  Win32Input::setKeyDown(VK_CONTROL, false);
  // The record is the same as before; only the Ctrl state differs, so a state remembered from the
  // first key would fail here.
  EXPECT_EQ(Win32Input::feedKey(WM_KEYDOWN, escape), 0);
}

TEST(IsBlockedShortcutKey, NullRecordIsNotBlocked) { EXPECT_FALSE(isBlockedShortcutKey(nullptr)); }

// Each hook passes on with its own handle, as real hooks do.
std::vector<int> gHookOrder;
// Globals because the recorders cannot carry data of their own. Both must be set before a key is
// fed, as each recorder passes its handle on.
HHOOK gOlder = nullptr;
HHOOK gNewer = nullptr;
LRESULT olderRecorder(int code, WPARAM w, LPARAM l) {
  gHookOrder.push_back(1);
  return CallNextHookEx(gOlder, code, w, l);
}
LRESULT newerRecorder(int code, WPARAM w, LPARAM l) {
  gHookOrder.push_back(2);
  return CallNextHookEx(gNewer, code, w, l);
}

TEST(Win32Input, HookChainRunsNewestFirstAndUnhookRemovesOne) {
  Win32Input::reset();
  gHookOrder.clear();
  gOlder = SetWindowsHookExW(WH_KEYBOARD_LL, &olderRecorder, nullptr, 0);
  gNewer = SetWindowsHookExW(WH_KEYBOARD_LL, &newerRecorder, nullptr, 0);
  ASSERT_NE(gOlder, nullptr);
  ASSERT_NE(gNewer, nullptr);
  // Only the low-level keyboard hook type is accepted here; this other type gives a null handle.
  EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, &olderRecorder, nullptr, 0), nullptr);

  KBDLLHOOKSTRUCT key{'A', 0, 0, 0, 0};
  EXPECT_EQ(Win32Input::feedKey(WM_KEYDOWN, key), 0);
  EXPECT_EQ(gHookOrder, (std::vector<int>{2, 1}));

  EXPECT_TRUE(UnhookWindowsHookEx(gNewer));
  // The handle went with the first call, so removing it again must fail and leave the older hook
  // alone.
  EXPECT_FALSE(UnhookWindowsHookEx(gNewer));
  gHookOrder.clear();
  Win32Input::feedKey(WM_KEYDOWN, key);
  EXPECT_EQ(gHookOrder, (std::vector<int>{1}));
  // Two keys were fed and neither recorder swallows, so both reached the system.
  EXPECT_EQ(Win32Input::state().passedToSystem, 2u);
  // The older hook is still installed at this point and would otherwise run in later tests.
  Win32Input::reset();
}

}  // namespace
