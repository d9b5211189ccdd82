// Two launches of the real program: while the first runs, the second returns 0 at once and prints
// nothing; once the first is gone (even killed), the lock is free again.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Launch {
  pid_t pid = -1;
  int output = -1;   // the read end of the child's stdout and stderr
};

Launch launch(const std::string& runtimeDir, const std::string& projectDir) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    setenv("GAME_RUNTIME_DIR", runtimeDir.c_str(), 1);
    execl(GAME_PROGRAM_PATH, GAME_PROGRAM_PATH, "-project", projectDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

std::string readAll(int fd) {
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof(buf))) > 0)
    out.append(buf, size_t(n));
  close(fd);
  return out;
}

bool lockIsHeld(const std::string& lockFile) {
  const int fd = open(lockFile.c_str(), O_RDWR);
  if (fd < 0)
    return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

// Waits up to `limit` for the child; -1 while it still runs.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

class SingleInstanceProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    char templ[] = "/tmp/gameSingleInstanceXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    // The first instance spins in its start script until the test ends it.
    std::ofstream(dir + "/main.cs") << "echo(\"running\");\nwhile (1) { }\n";
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST_F(SingleInstanceProgramTest, SecondLaunchReturnsZeroAtOnceWhileTheFirstRuns) {
  Launch first = launch(dir, dir);
  ASSERT_GT(first.pid, 0);
  const std::string lockFile = dir + "/EngineIsRunning.lock";
  for (int i = 0; i < 500 && !lockIsHeld(lockFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(lockIsHeld(lockFile));

  const auto start = std::chrono::steady_clock::now();
  Launch second = launch(dir, dir);
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(waitFor(second.pid, std::chrono::milliseconds(1000)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(readAll(second.output), "");
  EXPECT_EQ(waitFor(first.pid, std::chrono::milliseconds(0)), -1) << "the first instance goes on";

  // A killed first instance leaves no lock behind: the next launch runs its script.
  kill(first.pid, SIGKILL);
  EXPECT_EQ(waitFor(first.pid, std::chrono::milliseconds(5000)), 128 + SIGKILL);
  close(first.output);
  std::ofstream(dir + "/main.cs") << "echo(\"third\");\nquit();\n";
  Launch third = launch(dir, dir);
  EXPECT_EQ(waitFor(third.pid, std::chrono::milliseconds(5000)), 0);
  EXPECT_NE(readAll(third.output).find("third"), std::string::npos);
}

}  // namespace
