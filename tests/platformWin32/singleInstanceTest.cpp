#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platformWin32/win32Kernel.h"
#include "platformWin32/winMain.h"
#include "shellTestFixture.h"

namespace {

class SingleInstanceTest : public ShellTest {
 protected:
  // Runs body in a child process and returns its exit status (-1 if it did not exit normally).
  template <class Body>
  static int inChild(Body body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SingleInstanceTest, SecondCreateInTheSameProcessFindsTheMutex) {
  HANDLE first = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Other names are other mutexes.
  HANDLE other = CreateMutexW(nullptr, FALSE, L"SomethingElse");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(other));
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Released with its handle: the next start gets it fresh.
  HANDLE again = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
}

TEST_F(SingleInstanceTest, ASecondProcessIsKeptOutWhileTheFirstRuns) {
  HANDLE held = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

  // The child is a whole second start: it must return 0 without running the platform's main.
  int status = inChild([] {
    ShellTest::setPlatformMainBody([](S32, const char**) { return 42; });
    char line[] = "-project demo";
    int result = WinMain(nullptr, nullptr, line, SW_SHOWNORMAL);
    return result == 0 && ShellTest::platformMainCalls() == 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);

  CloseHandle(held);
  status = inChild([] {
    ShellTest::setPlatformMainBody([](S32, const char**) { return 42; });
    char line[] = "";
    return WinMain(nullptr, nullptr, line, SW_SHOWNORMAL);
  });
  EXPECT_EQ(status, 42);  // with the first gone, the next one runs
}

TEST_F(SingleInstanceTest, ACrashedHolderLocksNobodyOut) {
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
    char ok = GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    (void)!::write(toParent[1], &ok, 1);
    char wait;
    (void)!::read(toChild[0], &wait, 1);  // hold it until killed
    ::_exit(0);
  }
  char childGotIt = 0;
  ASSERT_EQ(::read(toParent[0], &childGotIt, 1), 1);
  EXPECT_EQ(childGotIt, 'y');

  HANDLE whileHeld = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(whileHeld);

  ::kill(pid, SIGKILL);  // dies holding the lock, closing nothing itself
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));

  HANDLE after = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(after);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

TEST_F(SingleInstanceTest, RuntimeDirectoryComesFromTheEnvironmentFirst) {
  EXPECT_EQ(Win32Kernel::runtimeDirectory(), runtimeDir);
  ::unsetenv("GAME_RUNTIME_DIR");
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string expected = xdg && *xdg ? std::string(xdg) : "/tmp/" + std::to_string(::getuid());
  EXPECT_EQ(Win32Kernel::runtimeDirectory(), expected);
}

}  // namespace
