// Moves: quantising onto the packed grid and the delta packing through a real bit stream.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/bitStream.h"
#include "game/move.h"

namespace {
// One 65536th of a turn, about 0.0000959 radians. The angle tables are written in multiples of it,
// so an input of 100.5 steps has an obvious packed result of 100.
constexpr F32 Step = 6.28318530717958647692f / 65536.0f;

struct AxisCase {
  F32 in;
  S32 packed;
  F32 out;
};

TEST(MoveClamp, AxesClampIntoRangeAndTruncateOntoSixteenths) {
  const AxisCase cases[] = {
      {-2.0f, 0, -1.0f},      {-1.0f, 0, -1.0f},    {-0.03f, 15, -0.0625f},   // (0.97 * 16) truncates to 15
      {0.0f, 16, 0.0f},       {0.03f, 16, 0.0f},    {0.5f, 24, 0.5f},
      {0.99f, 31, 0.9375f},   {1.0f, 32, 1.0f},     {7.0f, 32, 1.0f},
      {std::numeric_limits<F32>::quiet_NaN(), 16, 0.0f},
      {-std::numeric_limits<F32>::infinity(), 0, -1.0f},
  };
  for (const AxisCase& c : cases) {
    Move m;
    m.x = c.in;
    m.y = c.in;
    m.z = c.in;
    m.clamp();
    EXPECT_EQ(m.px, c.packed) << c.in;
    EXPECT_EQ(m.py, c.packed) << c.in;
    EXPECT_EQ(m.pz, c.packed) << c.in;
    EXPECT_FLOAT_EQ(m.x, c.out) << c.in;
  }
}

struct AngleCase {
  F32 in;
  U32 packed;
};

// The angle is cut toward zero before it wraps: -100.5 steps become -100 and then 65436, where
// rounding down first would have given 65435.
TEST(MoveClamp, AnglesWrapIntoOneTurnOfSixteenBits) {
  const AngleCase cases[] = {
      {0.0f, 0},
      {Step * 100.5f, 100},                 // truncated
      {-Step * 100.5f, 65536 - 100},        // a negative turn arrives as a full turn minus its size
      {3.1415f, 32767},                     // just below half a turn
      {6.28318530717958647692f + Step * 10.5f, 10},   // more than a turn wraps
      {std::numeric_limits<F32>::infinity(), 0},
      {std::numeric_limits<F32>::quiet_NaN(), 0},
  };
  for (const AngleCase& c : cases) {
    Move m;
    m.yaw = c.in;
    m.pitch = c.in;
    m.roll = c.in;
    m.clamp();
    EXPECT_EQ(m.pyaw, c.packed) << c.in;
    EXPECT_EQ(m.ppitch, c.packed) << c.in;
    EXPECT_EQ(m.proll, c.packed) << c.in;
    EXPECT_FLOAT_EQ(m.yaw, F32(c.packed) * Step) << c.in;
  }
}

TEST(MoveClamp, ClampedMoveIsAFixedPoint) {
  Move m;
  m.x = 0.3f;
  m.y = -0.7f;
  // Every step of the turn, read back and clamped again, stays on its step.
  for (U32 p = 0; p < 65536; ++p) {
    m.pyaw = p;
    m.unclamp();
    Move again = m;
    again.clamp();
    // ASSERT ends the sweep at the first bad step instead of reporting up to 65536 failures.
    ASSERT_EQ(again.pyaw, p);
    // Compared exactly, without a float tolerance, because a value that shifted slightly on each
    // pass would not be a fixed point.
    ASSERT_EQ(again.yaw, m.yaw);
    ASSERT_EQ(again.x, m.x);
  }
}

// The trigger numbers index the array directly, so they must be below MaxTriggerKeys. Fields that
// are not parameters keep the defaults of Move.
Move makeMove(F32 x, F32 y, F32 yaw, bool freeLook, std::initializer_list<S32> triggers) {
  Move m;
  m.x = x;
  m.y = y;
  m.yaw = yaw;
  m.freeLook = freeLook;
  for (S32 t : triggers)
    m.trigger[t] = true;
  // Quantising last makes the float fields agree with the packed ones. Without it a yaw of -0.1
  // would lie off the grid and could not compare equal after a round trip.
  m.clamp();
  return m;
}

// Checks the float fields as well as the packed form, since unpacking has to rebuild both.
void expectSameMove(const Move& a, const Move& b) {
  EXPECT_TRUE(a.samePacked(b));
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.yaw, b.yaw);
  EXPECT_EQ(a.pitch, b.pitch);
  EXPECT_EQ(a.roll, b.roll);
  EXPECT_EQ(a.freeLook, b.freeLook);
  for (S32 i = 0; i < MaxTriggerKeys; ++i)
    EXPECT_EQ(a.trigger[i], b.trigger[i]) << "trigger " << i;
}

struct PackCase {
  const char* what;
  Move move;
  S32 bits;   // against the null move
};

TEST(MovePack, RoundTripsWithExactBitCounts) {
  // The sums follow the wire order: one flag for any change, three angles, three axes, free look,
  // then the triggers. An unchanged field costs its flag alone; a changed angle adds 16 bits, an
  // axis 6 and the triggers 8. "forward" is therefore 1 + 3 + 8 + 1 + 1 + 1 = 15 bits.
  const PackCase cases[] = {
      {"null move", NullMove, 1},
      {"trigger 6 only", makeMove(0, 0, 0, false, {6}), 1 + 3 + 3 + 1 + 1 + 8},
      {"forward", makeMove(0, 1, 0, false, {}), 1 + 3 + (1 + 1 + 6) + 1 + 1 + 1},
      {"free look only", makeMove(0, 0, 0, true, {}), 1 + 3 + 3 + 1 + 1},
      {"everything", makeMove(-1, 0.5f, -0.1f, true, {0, 1, 2, 3, 4, 5, 6, 7}),
       1 + (1 + 16) + 1 + 1 + (1 + 6) + (1 + 6) + 1 + 1 + 1 + 8},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.what);
    InfiniteBitStream stream;
    c.move.pack(&stream);
    EXPECT_EQ(stream.getBitPosition(), c.bits);
    stream.setBitPosition(0);
    Move read;
    read.unpack(&stream);
    EXPECT_TRUE(stream.isValid());
    expectSameMove(read, c.move);
  }
}

TEST(MovePack, DeltaAgainstABaseSendsOnlyWhatChanged) {
  Move base = makeMove(0.5f, 1, 0.2f, false, {0, 6});
  Move same = base;
  Move turned = base;
  // Releasing a trigger that the base holds shows that a cleared bit travels too, not just a newly
  // set one.
  turned.trigger[6] = false;

  InfiniteBitStream stream;
  same.pack(&stream, &base);
  EXPECT_EQ(stream.getBitPosition(), 1);
  // Written directly behind the first move, so the reads below must follow the same order and use
  // the same base.
  turned.pack(&stream, &base);
  stream.setBitPosition(0);

  Move a;
  a.unpack(&stream, &base);
  expectSameMove(a, base);
  Move b;
  b.unpack(&stream, &base);
  expectSameMove(b, turned);
}

TEST(MovePack, CorruptAxisKeepsTheGridEnd) {
  // A hand-made packet: something differs, no angle, x = 63 (beyond the grid), no y, no z.
  InfiniteBitStream stream;
  stream.writeFlag(true);
  stream.writeFlag(false);
  stream.writeFlag(false);
  stream.writeFlag(false);
  stream.writeFlag(true);
  // Six bits can carry 0 to 63 while the grid stops at 32. Taken as it is, 63 would read back as
  // 63 / 16 - 1 = 2.9375.
  stream.writeInt(63, 6);
  stream.writeFlag(false);
  stream.writeFlag(false);
  stream.writeFlag(false);
  stream.writeFlag(false);
  stream.setBitPosition(0);
  Move m;
  m.unpack(&stream);
  EXPECT_EQ(m.px, 32);
  EXPECT_FLOAT_EQ(m.x, 1.0f);
}

TEST(MovePack, TruncatedPacketReadsAsNoInput) {
  Move full = makeMove(1, 1, 1, true, {0, 7});
  InfiniteBitStream stream;
  full.pack(&stream);
  U8 bytes[1];
  stream.setBitPosition(0);
  // The eight bits are the change flag, the yaw flag and six of the sixteen yaw bits, so the cut
  // falls in the middle of a value.
  stream.readBits(8, bytes);
  BitStream truncated(bytes, 1);   // 8 bits of a longer move
  Move m;
  m.unpack(&truncated);
  EXPECT_FALSE(truncated.isValid());
  // Everything past the end reads as zero bits: "unchanged from the null move".
  EXPECT_EQ(m.px, 16);
  EXPECT_FALSE(m.freeLook);
  EXPECT_FALSE(m.trigger[0]);
  EXPECT_FALSE(m.trigger[7]);
}
}  // namespace
