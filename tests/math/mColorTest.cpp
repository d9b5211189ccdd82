/*
 * Checks conversion between float and byte colours, and blending in both, with channels that
 * saturate instead of wrapping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "math/mColor.h"

namespace {

// 0.5 scales to 127.5 and rounds up to 128, while 0.499 scales to 127.245 and gives 127. NaN must
// become 0.
TEST(Color, FloatToByteClampsAndRounds) {
  struct Case {
    F32 in;
    U8 out;
  } cases[] = {
      {0.0f, 0},
      {1.0f, 255},
      {0.5f, 128},
      {0.499f, 127},
      {-0.3f, 0},
      {7.0f, 255},
      {std::numeric_limits<F32>::quiet_NaN(), 0},
      {1.0f / 255.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ColorI i = ColorF(c.in, c.in, c.in, c.in);
    EXPECT_EQ(i, ColorI(c.out, c.out, c.out, c.out));
  }
}

TEST(Color, ByteToFloatAndBack) {
  // A step of 17 lands exactly on 255, so both ends of the range are tested.
  for (S32 v = 0; v < 256; v += 17) {
    ColorI original(U8(v), U8(255 - v), U8(v / 2), U8(v));
    ColorF f = original;
    EXPECT_FLOAT_EQ(f.red, v / 255.0f);
    EXPECT_EQ(ColorI(f), original);
  }
  EXPECT_EQ(ColorI().alpha, 255);
  EXPECT_EQ(ColorF().alpha, 1.0f);
}

TEST(Color, Interpolate) {
  ColorF a(0.0f, 1.0f, 0.5f, 1.0f), b(1.0f, 0.0f, 0.5f, 0.0f), c;
  c.interpolate(a, b, 0.25f);
  EXPECT_EQ(c, ColorF(0.25f, 0.75f, 0.5f, 0.75f));
  ColorI ia(0, 255, 10, 255), ib(255, 0, 10, 0), ic;
  ic.interpolate(ia, ib, 0.5f);
  // Rising and falling channels both reach 127.5 and round up to 128.
  EXPECT_EQ(ic, ColorI(128, 128, 10, 128));
  ic.interpolate(ia, ib, 2.0f);  // clamped: never wraps past 255
  EXPECT_EQ(ic, ib);
}

}  // namespace
