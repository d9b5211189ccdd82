#pragma once
// Tests of the application shell: a console per test (ConsoleTest), every Windows stand-in back to
// its start-up state, named mutexes locking in a directory of the test's own, and a platform main
// that runs whatever the test gives it.

#include <functional>
#include <string>
#include <vector>

#include "fixtures/consoleTestFixture.h"

class ShellTest : public ConsoleTest {
 public:
  // The test program's platform main runs this (when set) and returns its result.
  using PlatformMainBody = std::function<S32(S32 argc, const char** argv)>;
  static void setPlatformMainBody(PlatformMainBody body);
  static U32 platformMainCalls();

 protected:
  void SetUp() override;
  void TearDown() override;
  static void resetStandIns();

  std::string runtimeDir;

 private:
  std::string mSavedRuntimeDir;
  bool mHadRuntimeDir = false;
};
