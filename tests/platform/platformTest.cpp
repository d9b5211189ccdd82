/*
 * Checks that one reset call restores the random sequence, virtual time, time scale and window
 * state together, and that the profiler markers fit anywhere a statement does.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/platformClocks.h"
#include "platform/platformRandom.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"

namespace {
TEST(Platform, ResetAllRestoresEveryPart) {
  Platform::resetRandom();
  F32 firstRandom = Platform::getRandom();
  Platform::setVirtualMilliseconds(5000);
  Platform::setTimeScale(2.0f);
  PlatformWindow::get().setAppActive(false);
  Platform::getRandom();

  Platform::resetAll();
  EXPECT_EQ(Platform::getVirtualMilliseconds(), 0u);
  EXPECT_EQ(Platform::getTimeScale(), 1.0f);
  EXPECT_TRUE(PlatformWindow::get().isAppActive());
  EXPECT_EQ(Platform::getRandom(), firstRandom);
}

TEST(Profiler, MarkersCompileAwayInAnyStatementPosition) {
  S32 n = 0;
  PROFILE_START(Outer);
  for (S32 i = 0; i < 3; i++) {
    PROFILE_SCOPE(Loop);
    n++;
  }
  // The branches have no braces on purpose: PROFILE_END() must expand to exactly one statement, or
  // the else would lose its if.
  if (n == 3)
    PROFILE_END();
  else
    n = -1;
  EXPECT_EQ(n, 3);
}

}  // namespace
