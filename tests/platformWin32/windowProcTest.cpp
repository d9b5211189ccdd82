/*
 * Feeds window messages to the window procedure and compares the script functions called, the
 * stored client size and the messages passed on to the platform's dispatch. Most tests call the
 * procedure directly, so effects are visible on return; the others post to the message queue,
 * where nothing happens until it is pumped. The script recorder, window state and console lines
 * are shared within a test, so a loop over several messages has to clear them between rounds.
 */
#include <gtest/gtest.h>

#include "platform/platformWindow.h"
#include "platformWin32/win32Input.h"
#include "platformWin32/win32MessageQueue.h"
#include "platformWin32/win32Window.h"
#include "platformWin32/winMain.h"
#include "shellTestFixture.h"

namespace {

// The names the window procedure may call. They have to be defined up front, because calling an
// undefined one prints a warning and the message table expects no console output.
const char* const kScriptFunctions[] = {"sfxPause", "sfxResume", "TRV178Fix", "gameresume", "gamepause"};

class WindowProcTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const char* name : kScriptFunctions) scripts.define(nullptr, name);
  }

  // Names are kept in call order with repeats, so comparing the vector checks order and count as
  // well as which functions ran.
  std::vector<std::string> calledNames() const {
    std::vector<std::string> out;
    for (const auto& c : scripts.calls()) out.push_back(c.name);
    return out;
  }

  static LRESULT send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return Win32Window::WindowProc(Win32Window::get().getHWND(), message, wParam, lParam);
  }
};

// One message and all its expected effects. The two flags are independent of the scripts:
// maximising is handled as a size but calls no script, while minimising calls one and stores no
// size.
struct MessageCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  std::vector<std::string> scripts;
  bool sizeHandled;  // the platform's size handling ran
  bool dispatched;   // the message went on to the platform's dispatch
};

TEST_F(WindowProcTest, EachMessageCallsExactlyItsScriptsOnce) {
  // Size messages end in the procedure, while the others go on to dispatch even after calling
  // scripts. In the row with the high word set, wParam is 0x10001: its low word is 1, WA_ACTIVE,
  // so comparing the whole value would miss it.
  const MessageCase cases[] = {
      {"minimise", WM_SIZE, SIZE_MINIMIZED, {"sfxPause"}, false, false},
      {"restore", WM_SIZE, SIZE_RESTORED, {"sfxResume"}, true, false},
      {"maximise", WM_SIZE, SIZE_MAXIMIZED, {}, true, false},
      {"activate", WM_ACTIVATE, WA_ACTIVE, {"TRV178Fix", "gameresume"}, false, true},
      {"activate while minimised (high word set)",
       WM_ACTIVATE,
       WPARAM(0x10000 | WA_ACTIVE),
       {"TRV178Fix", "gameresume"},
       false,
       true},
      {"deactivate", WM_ACTIVATE, WA_INACTIVE, {"gamepause"}, false, true},
      {"click activation", WM_ACTIVATE, WA_CLICKACTIVE, {}, false, true},
      {"application activation", WM_ACTIVATEAPP, 1, {}, false, true},
      {"unrelated message", WM_KEYDOWN, VK_SPACE, {}, false, true},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts with empty records, so a size change or dispatch counted below belongs to
    // this row's message alone.
    Win32Window::reset();
    scripts.clear();
    clearLines();
    // The same size goes along with every message, width 640 in the low word and height 480 in the
    // high word, so a row that must store no size really had one to ignore.
    EXPECT_EQ(send(c.message, c.wParam, MAKELPARAM(640, 480)), 0);
    EXPECT_EQ(calledNames(), c.scripts);
    for (const auto& call : scripts.calls()) EXPECT_TRUE(call.args.empty());
    EXPECT_EQ(Win32Window::get().getSizeChanges().size(), c.sizeHandled ? 1u : 0u);
    EXPECT_EQ(Win32Window::get().getDispatched(),
              c.dispatched ? std::vector<UINT>{c.message} : std::vector<UINT>{});
    EXPECT_TRUE(lines().empty());
  }
}

TEST_F(WindowProcTest, SuppressedSizeHandlingDoesNothingForAnySizeMessage) {
  // The switch covers the scripts too: minimising and restoring call nothing, and the extent stays
  // at its default.
  Win32Window::get().setSuppressSizeHandling(true);
  for (WPARAM type : {SIZE_MINIMIZED, SIZE_RESTORED, SIZE_MAXIMIZED})
    send(WM_SIZE, type, MAKELPARAM(320, 200));
  EXPECT_TRUE(scripts.calls().empty());
  EXPECT_TRUE(Win32Window::get().getSizeChanges().empty());
  EXPECT_EQ(PlatformWindow::get().getClientExtent(),
            Point2I(PlatformWindow::DefaultWidth, PlatformWindow::DefaultHeight));
}

TEST_F(WindowProcTest, RestoreStoresTheClientSizeBeforeCallingTheScript) {
  Point2I seenByScript;
  // Replaces the plain definition with one that reads the extent during the call. If the script
  // ran before the size was stored, it would see the old size and not 1024 x 768.
  scripts.define(nullptr, "sfxResume", [&](SimObject*, const ScriptRecorder::Call&) {
    seenByScript = PlatformWindow::get().getClientExtent();
    return std::string();
  });
  send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 768));
  EXPECT_EQ(seenByScript, Point2I(1024, 768));
  send(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1920, 1080));
  EXPECT_EQ(PlatformWindow::get().getClientExtent(), Point2I(1920, 1080));
  // Minimising leaves the stored size alone.
  send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(PlatformWindow::get().getClientExtent(), Point2I(1920, 1080));
}

// No script defines the functions here.
class WindowProcWithoutScriptsTest : public ShellTest {};

TEST_F(WindowProcWithoutScriptsTest, MissingScriptFunctionIsOneWarningAndNoHarm) {
  // The message still returns 0, so a script that is not there does not change how the message is
  // answered.
  EXPECT_EQ(Win32Window::WindowProc(Win32Window::get().getHWND(), WM_SIZE, SIZE_MINIMIZED, 0), 0);
  EXPECT_EQ(linesAt(ConsoleLogEntry::Warning), (std::vector<std::string>{"sfxPause: Unknown command."}));
}

TEST_F(WindowProcTest, ApplicationActivationDrivesTheKeyboardFilter) {
  // WinMain does not run in this test, so the hook is installed by hand and its handle put where
  // the shell keeps it.
  Win32Shell::state().keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, &lowLevelKeyboardProc, nullptr, 0);
  KBDLLHOOKSTRUCT altSpace{VK_SPACE, 0, LLKHF_ALTDOWN, 0, 0};

  PostMessageW(nullptr, WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(Win32MessageQueue::pump(), 1u);
  EXPECT_FALSE(PlatformWindow::get().isAppActive());
  // While the application is inactive the hook returns 0 and lets Alt+Space through to others.
  // After activation the same key gives 1 and is held back.
  EXPECT_EQ(Win32Input::feedKey(WM_SYSKEYDOWN, altSpace), 0);

  PostMessageW(nullptr, WM_ACTIVATEAPP, 1, 0);
  Win32MessageQueue::pump();
  EXPECT_TRUE(PlatformWindow::get().isAppActive());
  EXPECT_EQ(Win32Input::feedKey(WM_SYSKEYDOWN, altSpace), 1);
}

TEST_F(WindowProcTest, PumpRunsPostedMessagesInOrderAndEmptiesTheQueue) {
  // Messages posted with a null window handle still reach the window procedure when the queue is
  // pumped.
  PostMessageW(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
  PostMessageW(nullptr, WM_SIZE, SIZE_MINIMIZED, 0);
  PostMessageW(nullptr, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
  PostMessageW(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_TRUE(scripts.calls().empty());  // nothing runs before the pump

  EXPECT_EQ(Win32MessageQueue::pump(), 4u);
  // Four messages give five calls, since activation alone calls two functions. Restoring stands
  // between minimising and activation, just as posted.
  EXPECT_EQ(calledNames(),
            (std::vector<std::string>{"gamepause", "sfxPause", "sfxResume", "TRV178Fix", "gameresume"}));
  EXPECT_EQ(Win32MessageQueue::pump(), 0u);
}

}  // namespace
