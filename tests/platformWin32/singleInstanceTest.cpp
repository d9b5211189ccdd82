#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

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

// A configured lock folder that is not the user's private one is passed over for the fallback,
// with one warning naming it: a lock someone else holds there keeps no one out, and nothing in it
// is touched.
TEST_F(SingleInstanceTest, ALockFolderThatIsNotPrivateIsPassedOverWithOneWarning) {
  // A name of this test's own, so the shared fallback folder sees no lock the program uses.
  const std::wstring mutexName = L"LockFolderTest" + std::to_wstring(::getpid());
  const std::string lockName = "LockFolderTest" + std::to_string(::getpid()) + ".lock";
  struct Case {
    const char* what;
    std::function<bool(const std::string& dir)> prepare;   // false: cannot be set up here
  };
  const Case cases[] = {
      {"writable by everyone", [](const std::string& dir) {
         return ::chmod(dir.c_str(), 0777) == 0;
       }},
      {"writable by the group", [](const std::string& dir) { return ::chmod(dir.c_str(), 0770) == 0; }},
      {"another user's", [](const std::string& dir) { return ::chown(dir.c_str(), 12345, 12345) == 0; }},
      {"missing", [](const std::string& dir) { return std::filesystem::remove_all(dir) > 0; }},
      {"its lock file a planted link", [&](const std::string& dir) {
         const std::string lock = dir + "/" + lockName;
         return ::unlink(lock.c_str()) == 0 && ::symlink((dir + "/target").c_str(), lock.c_str()) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = runtimeDir + "/lock";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    // Someone else's instance holds the lock there.
    int other = ::open((dir + "/" + lockName).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    if (!c.prepare(dir)) {   // another user's folder needs the right to give one away
      ::close(other);
      std::filesystem::remove_all(dir);
      continue;
    }
    ::setenv("GAME_RUNTIME_DIR", dir.c_str(), 1);

    testing::internal::CaptureStderr();
    HANDLE handle = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(said, "Warning: the lock folder " + dir + " is not private to this user; using /tmp/" +
                        std::to_string(::getuid()) + " instead.\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/target"));   // the link was not followed

    // A second instance finds the lock in the fallback and says nothing.
    testing::internal::CaptureStderr();
    HANDLE second = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    CloseHandle(second);
    CloseHandle(handle);

    ::close(other);
    ::setenv("GAME_RUNTIME_DIR", runtimeDir.c_str(), 1);
    std::filesystem::remove_all(dir);
  }
  ::unlink(("/tmp/" + std::to_string(::getuid()) + "/" + lockName).c_str());
}

}  // namespace
