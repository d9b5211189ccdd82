/*
 * Drives the Win32 entry point and the shell functions around it, then compares what they left
 * behind. A replaceable platform main body stands at the centre: WinMain splits the command line,
 * sets up the hook, settings, mutex and font objects, and calls that body, so a test looks at the
 * live shell from inside the body and at the teardown after WinMain returns. Kernel, GDI, input
 * and settings state is shared by the whole process, so what one start leaves is visible to the
 * next unless it is reset.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "platformWin32/win32Gdi.h"
#include "platformWin32/win32Input.h"
#include "platformWin32/win32Kernel.h"
#include "platformWin32/win32PlatState.h"
#include "platformWin32/win32SystemParams.h"
#include "platformWin32/winMain.h"
#include "shellTestFixture.h"

namespace {

std::string programPath() {
  char path[PATH_MAX] = {};
  // readlink adds no terminator, so the zeroed array and the one byte held back supply it. The cut
  // to 255 characters is the most that a 256-byte name buffer holds beside its terminator.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, size_t(n)).substr(0, 255) : std::string();
}

HINSTANCE testInstance() { return reinterpret_cast<HINSTANCE>(std::uintptr_t(0x1230000)); }

class WinMainTest : public ShellTest {
 protected:
  // Runs the entry; the platform main records the vector it was given.
  int run(const char* commandLine) {
    // Cleared first, so a start that never reaches the body shows up as argc -1 and not as the
    // values of an earlier run.
    argvSeen.clear();
    argcSeen = -1;
    setPlatformMainBody([this](S32 argc, const char** argv) {
      argcSeen = argc;
      for (S32 i = 0; i < argc; ++i) argvSeen.push_back(argv[i]);
      // Read inside the body because the shell's vector is emptied again before WinMain returns.
      // It needs argc + 1 entries, the last one null.
      terminatorSeen = argv[argc] == nullptr;
      return 0;
    });
    // WinMain takes a writable char pointer, so the text is copied into a local that lives through
    // the call. A null input stays null and is not turned into an empty string.
    std::string line = commandLine ? commandLine : "";
    return WinMain(testInstance(), nullptr, commandLine ? line.data() : nullptr, SW_SHOWNORMAL);
  }

  S32 argcSeen = -1;
  std::vector<std::string> argvSeen;
  bool terminatorSeen = false;
};

TEST_F(WinMainTest, CommandLineSplitsAtWhiteSpaceWithoutQuoting) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Quotes do not group words: the quoted path with a blank in it gives two words that keep their
  // quote marks, and with x that makes three words and an argc of 4.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"one", {"one"}},
      {"a  b", {"a", "b"}},
      {"  \t-project demo\t main.cs  ", {"-project", "demo", "main.cs"}},
      {"\"C:\\My Dir\\start.cs\" x", {"\"C:\\My", "Dir\\start.cs\"", "x"}},
      {"a\nb\rc", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command line [" << c.line << "]");
    EXPECT_EQ(run(c.line), 0);
    // Must stop the test on a mismatch, since the next lines read element 0 and start at begin() +
    // 1, which an empty vector does not have.
    ASSERT_EQ(argcSeen, S32(c.words.size() + 1));
    EXPECT_EQ(argvSeen[0], programPath());
    EXPECT_EQ(std::vector<std::string>(argvSeen.begin() + 1, argvSeen.end()), c.words);
    EXPECT_TRUE(terminatorSeen);
    // WinMain runs once per row in the same process, so kernel state is put back before the next
    // start.
    Win32Kernel::reset();
  }
}

TEST_F(WinMainTest, NullCommandLineGivesOnlyTheModuleName) {
  EXPECT_EQ(run(nullptr), 0);
  EXPECT_EQ(argcSeen, 1);
}

TEST_F(WinMainTest, ReturnsThePlatformMainsResult) {
  setPlatformMainBody([](S32, const char**) { return 7; });
  char line[] = "x";
  EXPECT_EQ(WinMain(testInstance(), nullptr, line, SW_SHOWNORMAL), 7);
}

TEST_F(WinMainTest, EverythingTheShellSetsUpIsThereWhilePlatformMainRuns) {
  // Set before the start, so that both the write at start-up and the restore at the end can be
  // compared with it.
  Win32SystemParams::state().stickyKeys.dwFlags = 0x1C;
  bool checked = false;
  setPlatformMainBody([&](S32, const char**) {
    // Without this flag the expectations in the body would pass unnoticed if the body never ran.
    checked = true;
    // Keyboard hook installed and filtering.
    EXPECT_NE(Win32Shell::state().keyboardHook, nullptr);
    KBDLLHOOKSTRUCT winKey{VK_LWIN, 0, 0, 0, 0};
    // A result of 1 means that the hook kept the key from going further.
    EXPECT_EQ(Win32Input::feedKey(WM_KEYDOWN, winKey), 1);
    // Settings read, then written back unchanged.
    std::vector<UINT> actions;
    for (const auto& c : Win32SystemParams::state().calls) actions.push_back(c.action);
    EXPECT_EQ(actions, (std::vector<UINT>{SPI_GETSTICKYKEYS, SPI_GETTOGGLEKEYS, SPI_GETFILTERKEYS,
                                          SPI_SETSTICKYKEYS, SPI_SETTOGGLEKEYS, SPI_SETFILTERKEYS}));
    EXPECT_EQ(Win32SystemParams::state().stickyKeys.dwFlags, 0x1Cu);
    EXPECT_TRUE(Win32Kernel::holdsMutex("EngineIsRunning"));
    // Instance, font DC and its 256 x 256 glyph bitmap.
    EXPECT_EQ(winState().appInstance, testInstance());
    const Win32GdiState::Object* dc = Win32Gdi::find(winState().fontDC);
    const Win32GdiState::Object* bmp = Win32Gdi::find(winState().fontBMP);
    EXPECT_TRUE(dc && dc->kind == Win32GdiState::DeviceContext);
    EXPECT_TRUE(bmp && bmp->kind == Win32GdiState::Bitmap && bmp->width == 256 && bmp->height == 256);
    Win32SystemParams::state().stickyKeys.dwFlags = 0x1;  // changed while the game runs
    // Emptied here so that the count of 3 at the end covers the restoring writes alone.
    Win32SystemParams::state().calls.clear();
    return 0;
  });
  char line[] = "";
  WinMain(testInstance(), nullptr, line, SW_SHOWNORMAL);
  ASSERT_TRUE(checked);

  // Torn down: bitmap then DC deleted, mutex released, hook removed, settings restored.
  const auto& gdi = Win32Gdi::state();
  ASSERT_EQ(gdi.deleteOrder.size(), 2u);
  // Relies on find still giving a record for a handle that has been deleted.
  EXPECT_EQ(Win32Gdi::find(gdi.deleteOrder[0])->kind, Win32GdiState::Bitmap);
  EXPECT_EQ(Win32Gdi::find(gdi.deleteOrder[1])->kind, Win32GdiState::DeviceContext);
  EXPECT_EQ(winState().fontDC, nullptr);
  EXPECT_FALSE(Win32Kernel::holdsMutex("EngineIsRunning"));
  EXPECT_TRUE(Win32Kernel::state().mutexes.empty());
  EXPECT_TRUE(Win32Input::state().hooks.empty());
  EXPECT_EQ(Win32Shell::state().argv.size(), 0u);
  EXPECT_EQ(Win32SystemParams::state().stickyKeys.dwFlags, 0x1Cu);
  EXPECT_EQ(Win32SystemParams::state().calls.size(), 3u);
}

TEST_F(WinMainTest, SecondInstanceReturnsZeroAtOnceAndPrintsNothing) {
  HANDLE first = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  ASSERT_NE(first, nullptr);
  // Shows that this call created the mutex, so the one WinMain meets is held by this test and is
  // not a leftover.
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  clearLines();

  // The body would return 5, so a result of 0 can only come from leaving before it is called.
  setPlatformMainBody([](S32, const char**) { return 5; });
  char line[] = "-project demo";
  EXPECT_EQ(WinMain(testInstance(), nullptr, line, SW_SHOWNORMAL), 0);
  EXPECT_EQ(platformMainCalls(), 0u);
  EXPECT_TRUE(Win32Shell::state().argv.empty());
  EXPECT_EQ(Win32Gdi::state().objects.size(), 0u);
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(CloseHandle(first));
}

TEST_F(WinMainTest, FailedMutexCreationDoesNotStopTheStart) {
  ::setenv("GAME_RUNTIME_DIR", (runtimeDir + "/missing/dir").c_str(), 1);
  // The runtime directory now points to a missing path, yet the body still runs, with argc 2 for
  // the program name and "a".
  EXPECT_EQ(run("a"), 0);
  EXPECT_EQ(platformMainCalls(), 1u);
  EXPECT_EQ(argcSeen, 2);
}

TEST(Win32ShellCommandLine, LinuxArgumentsJoinWithBlanks) {
  const char* argv[] = {"game", "-project", "demo", "main.cs"};
  // Element 0, the program name, is left out, so an argc of 1 leaves an empty line.
  EXPECT_EQ(Win32Shell::buildCommandLine(4, argv), "-project demo main.cs");
  EXPECT_EQ(Win32Shell::buildCommandLine(1, argv), "");
}

TEST(GetModuleFileName, TruncatesToTheBufferAndTerminates) {
  std::string full = programPath();
  ASSERT_GT(full.size(), 4u);
  char small[5];
  // A truncated name returns the buffer size, 5, with 4 characters and a terminator stored. A name
  // that fits returns its length without the terminator, so a result equal to the size tells of
  // truncation.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), 5u);
  EXPECT_EQ(std::string(small), full.substr(0, 4));
  char big[256];
  EXPECT_EQ(GetModuleFileNameA(nullptr, big, sizeof(big)), DWORD(full.size()));
}

}  // namespace
