/*
 * Checks that a seed fixes the generator's sequence, that integer and float draws stay inside
 * their ranges, and that the global generator can be put back to a repeatable start.
 */
#include <gtest/gtest.h>

#include "math/mRandom.h"

namespace {

TEST(MRandomLCG, SameSeedSameSequence) {
  MRandomLCG a(1234), b(1234), c(1235);
  bool differs = false;
  for (S32 i = 0; i < 100; i++) {
    U32 va = a.randI();
    EXPECT_EQ(va, b.randI());
    differs = differs || va != c.randI();
  }
  EXPECT_TRUE(differs);
  a.setSeed(99);
  b.setSeed(99);
  EXPECT_EQ(a.randF(), b.randF());
}

TEST(MRandomLCG, RangesAreHonouredAndCovered) {
  MRandomLCG r(7);
  bool seen[5] = {};
  for (S32 i = 0; i < 2000; i++) {
    S32 v = r.randI(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 7);
    // The range 3 to 7 has five values, so v - 3 indexes seen from 0 to 4. The ASSERTs above must
    // stay fatal, or a bad draw would write outside the array.
    seen[v - 3] = true;
    F32 f = r.randF();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    F32 g = r.randF(-2.0f, 2.0f);
    ASSERT_GE(g, -2.0f);
    ASSERT_LE(g, 2.0f);
  }
  for (bool s : seen) EXPECT_TRUE(s);
  EXPECT_EQ(r.randI(5, 5), 5);
  S32 swapped = r.randI(10, 8);
  EXPECT_GE(swapped, 8);
  EXPECT_LE(swapped, 10);
  // The full signed range must not overflow the span computation.
  for (S32 i = 0; i < 100; i++) (void)r.randI(S32_MIN, S32_MAX);
}

TEST(MRandomLCG, GlobalGeneratorResets) {
  resetRandGen();
  U32 first = gRandGen.randI();
  gRandGen.randI();
  resetRandGen();
  EXPECT_EQ(gRandGen.randI(), first);
}

}  // namespace
