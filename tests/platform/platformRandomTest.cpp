/*
 * Checks that the platform's random numbers lie in [0, 1), repeat for a given seed and do not
 * depend on gRandGen.
 */
#include <gtest/gtest.h>

#include "platform/platformRandom.h"

namespace {
TEST(PlatformRandom, InUnitRangeAndReproducibleBySeed) {
  Platform::setRandomSeed(42);
  F32 first[20];
  for (F32& f : first) {
    f = Platform::getRandom();
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
  }
  Platform::setRandomSeed(42);
  for (F32 f : first) EXPECT_EQ(Platform::getRandom(), f);
  Platform::setRandomSeed(43);
  EXPECT_NE(Platform::getRandom(), first[0]);
}

TEST(PlatformRandom, IndependentOfTheEngineGenerator) {
  Platform::resetRandom();
  F32 expected = Platform::getRandom();
  Platform::resetRandom();
  // With a shared sequence these draws would move it on and change the next value.
  for (S32 i = 0; i < 10; i++) gRandGen.randI();
  EXPECT_EQ(Platform::getRandom(), expected);
}

}  // namespace
