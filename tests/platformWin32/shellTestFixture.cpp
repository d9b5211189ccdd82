/*
 * Brackets each shell test with a full reset of the simulated Windows state, and points
 * GAME_RUNTIME_DIR at a fresh temporary directory in between. The test's own main body and its
 * call count live in globals, because platformMain is a free function with no access to the
 * fixture.
 */
#include "shellTestFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/platformWindow.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/win32Gdi.h"
#include "platformWin32/win32Input.h"
#include "platformWin32/win32Kernel.h"
#include "platformWin32/win32MessageQueue.h"
#include "platformWin32/win32PlatState.h"
#include "platformWin32/win32SystemParams.h"
#include "platformWin32/win32Window.h"
#include "platformWin32/winMain.h"

namespace {
ShellTest::PlatformMainBody gBody;
U32 gCalls = 0;
}  // namespace

S32 platformMain(S32 argc, const char** argv) {
  ++gCalls;
  // Without a body the call is still counted and returns 0.
  return gBody ? gBody(argc, argv) : 0;
}

void ShellTest::setPlatformMainBody(PlatformMainBody body) { gBody = std::move(body); }

U32 ShellTest::platformMainCalls() { return gCalls; }

void ShellTest::resetStandIns() {
  Win32Shell::reset();
  Win32Kernel::reset();
  Win32Input::reset();
  Win32SystemParams::reset();
  Win32Gdi::reset();
  Win32MessageQueue::reset();
  Win32Window::reset();
  resetWinState();
  PlatformWindow::reset();
  // Drops the body along with its captures, which may refer to locals of a finished test.
  gBody = nullptr;
  gCalls = 0;
}

void ShellTest::SetUp() {
  ConsoleTest::SetUp();
  resetStandIns();
  if (const char* old = std::getenv("GAME_RUNTIME_DIR")) {
    mHadRuntimeDir = true;
    // Copied into a string because the pointer from getenv may not survive the setenv below.
    mSavedRuntimeDir = old;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "shellTest.XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  runtimeDir = pattern;
  ::setenv("GAME_RUNTIME_DIR", runtimeDir.c_str(), 1);
}

void ShellTest::TearDown() {
  resetStandIns();
  if (mHadRuntimeDir)
    ::setenv("GAME_RUNTIME_DIR", mSavedRuntimeDir.c_str(), 1);
  else
    ::unsetenv("GAME_RUNTIME_DIR");
  // The error_code form keeps a failed removal from throwing during teardown.
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir, ignored);
  ConsoleTest::TearDown();
}
