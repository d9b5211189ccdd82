/*
 * Checks a bit-level stream from both sides: what a write puts into the buffer and what the
 * matching read makes of it. Many tests write a value, set the position back and read the same
 * bits again, some with a flag behind the value to show that neither side moved too far. Writing
 * and reading share one position, so the step back between them is needed. The bounds tests use
 * buffers of a few bytes, where a failure stays in the status until reset and later reads give
 * zeros. The last tests cover the stream that owns and grows its buffer.
 */
#include "core/bitStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/stringTable.h"
#include "math/mMatrix.h"

namespace {

// A stream over a heap buffer of exactly the given size, so a stray access past it trips ASan.
struct SizedStream {
  // storage has to be declared before stream: members are built in declaration order, and stream
  // takes the vector's pointer. A later assignment to storage must not be longer, or the vector
  // may move its buffer away from under stream.
  explicit SizedStream(S32 bytes) : storage(size_t(bytes), 0), stream(storage.data(), bytes) {}
  std::vector<U8> storage;
  BitStream stream;
};

class BitStreamTest : public ::testing::Test {
protected:
  U8 buffer[512] = {};
  BitStream stream{buffer, sizeof(buffer)};

  void rewind() { stream.setBitPosition(0); }
};

// ---------------------------------------------------------------------------------------------
// Integer and fraction widths: the exact bits sent and what reads back.

enum class Op { Int, SignedInt, Float, SignedFloat, Ranged };

// A row holds the input for one Op and three separate expectations: width, raw pattern and typed
// value. Checking the pattern apart from the typed read shows an error that would cancel out
// between write and read.
struct WidthCase {
  const char* name;
  Op op;
  S32 intValue;      // Int, SignedInt, Ranged (as U32)
  F32 floatValue;    // Float, SignedFloat
  S32 bitCount;      // Int, SignedInt, Float, SignedFloat
  U32 rangeStart, rangeEnd;
  S32 expectedBits;  // bits the write takes
  U32 expectedPattern;
  // A double holds each S32 and U32 value exactly, so one field serves the integer and the
  // fraction rows.
  F64 expectedBack;  // what the typed read gives
};

constexpr F32 kNaN = std::numeric_limits<F32>::quiet_NaN();
constexpr F32 kInf = std::numeric_limits<F32>::infinity();

// Not constexpr: some inputs are computed.
const WidthCase kWidthCases[] = {
    // Unsigned integers keep their low bits.
    {"int fits", Op::Int, 5, 0, 3, 0, 0, 3, 5, 5},
    {"int low bits kept", Op::Int, 13, 0, 3, 0, 0, 3, 5, 5},
    {"int negative is its low bits", Op::Int, -1, 0, 4, 0, 0, 4, 0xF, 15},
    {"int 32 bits", Op::Int, 0x12345678, 0, 32, 0, 0, 32, 0x12345678u, 0x12345678},
    {"int 32 bits all ones", Op::Int, -1, 0, 32, 0, 0, 32, 0xFFFFFFFFu, -1},
    {"int zero bits", Op::Int, 7, 0, 0, 0, 0, 0, 0, 0},
    {"int width above 32 is 32", Op::Int, -2, 0, 40, 0, 0, 32, 0xFFFFFFFEu, -2},
    // Signed integers: two's complement low bits, sign-extended on reading.
    {"signed -1 in 16", Op::SignedInt, -1, 0, 16, 0, 0, 16, 0xFFFF, -1},
    {"signed min of 16", Op::SignedInt, -32768, 0, 16, 0, 0, 16, 0x8000, -32768},
    {"signed max of 16", Op::SignedInt, 32767, 0, 16, 0, 0, 16, 0x7FFF, 32767},
    {"signed past max wraps", Op::SignedInt, 32768, 0, 16, 0, 0, 16, 0x8000, -32768},
    {"signed small positive", Op::SignedInt, 5, 0, 4, 0, 0, 4, 5, 5},
    {"signed S32 min", Op::SignedInt, S32_MIN, 0, 32, 0, 0, 32, 0x80000000u, S32_MIN},
    // Unit fractions: low n bits of f * (2^n - 1) truncated toward zero, read back k / (2^n - 1).
    {"float half in 6", Op::Float, 0, 0.5f, 6, 0, 0, 6, 31, 31.0 / 63},
    {"float one in 6", Op::Float, 0, 1.0f, 6, 0, 0, 6, 63, 1.0},
    {"float zero", Op::Float, 0, 0.0f, 6, 0, 0, 6, 0, 0.0},
    {"float truncates", Op::Float, 0, 0.999f, 5, 0, 0, 5, 30, 30.0 / 31},
    {"float above one keeps low bits", Op::Float, 0, 1.5f, 6, 0, 0, 6, 94 & 63, 30.0 / 63},
    {"float negative keeps low bits", Op::Float, 0, -0.5f, 6, 0, 0, 6, 33, 33.0 / 63},
    {"float NaN sends zero", Op::Float, 0, kNaN, 6, 0, 0, 6, 0, 0.0},
    {"float +inf saturates", Op::Float, 0, kInf, 6, 0, 0, 6, 63, 1.0},
    {"float -inf saturates", Op::Float, 0, -kInf, 6, 0, 0, 6, 0, 0.0},
    {"float large keeps low bits", Op::Float, 0, 1000.0f, 6, 0, 0, 6, 63000 % 64, 24.0 / 63},
    {"float beyond 64 bits saturates", Op::Float, 0, 1.0e30f, 6, 0, 0, 6, 63, 1.0},
    {"float as read back keeps its point", Op::Float, 0, F32(31.0 / 63), 6, 0, 0, 6, 31, 31.0 / 63},
    {"float just below a point truncates", Op::Float, 0, std::nextafter(F32(31.0 / 63), 0.0f), 6, 0, 0, 6,
     30, 30.0 / 63},
    {"float 32 bits", Op::Float, 0, 1.0f, 32, 0, 0, 32, 0xFFFFFFFFu, 1.0},
    {"float 7 bits of 0.25", Op::Float, 0, 0.25f, 7, 0, 0, 7, 31, 31.0 / 127},
    // Signed fractions: the same on (f + 1) / 2, read back k / (2^n - 1) * 2 - 1.
    {"sfloat zero in 6", Op::SignedFloat, 0, 0.0f, 6, 0, 0, 6, 31, 31.0 / 63 * 2 - 1},
    {"sfloat one", Op::SignedFloat, 0, 1.0f, 6, 0, 0, 6, 63, 1.0},
    {"sfloat minus one", Op::SignedFloat, 0, -1.0f, 6, 0, 0, 6, 0, -1.0},
    {"sfloat half in 7", Op::SignedFloat, 0, 0.5f, 7, 0, 0, 7, 95, 95.0 / 127 * 2 - 1},
    {"sfloat above one keeps low bits", Op::SignedFloat, 0, 2.0f, 6, 0, 0, 6, 30, 30.0 / 63 * 2 - 1},
    {"sfloat below minus one keeps low bits", Op::SignedFloat, 0, -3.0f, 6, 0, 0, 6, 1, 1.0 / 63 * 2 - 1},
    {"sfloat NaN sends zero", Op::SignedFloat, 0, kNaN, 6, 0, 0, 6, 0, -1.0},
    // Ranged values: value - start in bit_width(end - start) bits, never clamped.
    {"ranged datablock id last", Op::Ranged, 1026, 0, 0, 3, 1026, 10, 1023, 1026},
    {"ranged datablock id first", Op::Ranged, 3, 0, 0, 3, 1026, 10, 0, 3},
    {"ranged below start wraps", Op::Ranged, 2, 0, 0, 3, 1026, 10, 1023, 1026},
    {"ranged above end keeps low bits", Op::Ranged, 1027, 0, 0, 3, 1026, 10, 0, 3},
    {"ranged 0..5 takes 3 bits", Op::Ranged, 5, 0, 0, 0, 5, 3, 5, 5},
    {"ranged 0..3 takes 2 bits", Op::Ranged, 2, 0, 0, 0, 3, 2, 2, 2},
    {"ranged single value takes none", Op::Ranged, 7, 0, 0, 7, 7, 0, 0, 7},
    {"ranged inverted takes none", Op::Ranged, 9, 0, 0, 9, 2, 0, 0, 9},
    {"ranged full U32", Op::Ranged, -1, 0, 0, 0, U32_MAX, 32, 0xFFFFFFFFu, 4294967295.0},
};

TEST_F(BitStreamTest, WidthsSendExactBitsAndReadBack) {
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(c.name);
    stream.reset();
    // Cleared by hand so that bits left by the previous row cannot pass for this one's.
    std::memset(buffer, 0, sizeof(buffer));
    // One leading flag so every value lands unaligned.
    stream.writeFlag(true);
    switch (c.op) {
      case Op::Int: stream.writeInt(c.intValue, c.bitCount); break;
      case Op::SignedInt: stream.writeSignedInt(c.intValue, c.bitCount); break;
      // 0.5 in 6 bits is 0.5 * 63 = 31.5, cut to 31. 1.5 gives 94.5, cut to 94, whose low 6 bits
      // are 30. -0.5 gives -31.5, cut to -31, whose low 6 bits are 33.
      case Op::Float: stream.writeFloat(c.floatValue, c.bitCount); break;
      // 0.5 in 7 bits becomes 0.75 * 127 = 95.25, cut to 95. Zero has no exact code: in 6 bits it
      // is sent as 31 and reads back as 31 / 63 * 2 - 1, about -0.016.
      case Op::SignedFloat: stream.writeSignedFloat(c.floatValue, c.bitCount); break;
      // 1026 - 3 = 1023 needs 10 bits. 2 - 3 wraps to all ones, so its low 10 bits are 1023 and
      // read back as 1026; 1027 - 3 = 1024 leaves 0 and reads back as 3. A value outside the range
      // thus turns into one inside it, with no error in the status.
      case Op::Ranged: stream.writeRangedU32(U32(c.intValue), c.rangeStart, c.rangeEnd); break;
    }
    stream.writeFlag(true);   // a sentinel right after the value
    ASSERT_TRUE(stream.isValid());
    // expectedBits can differ from bitCount: a width of 40 is sent as 32, so the position is 1 +
    // 32 + 1 = 34.
    EXPECT_EQ(stream.getBitPosition(), 1 + c.expectedBits + 1);

    stream.setBitPosition(1);
    EXPECT_EQ(U32(stream.readInt(c.expectedBits)), c.expectedPattern);
    // A value sent or read with the wrong width would miss this flag, since the zeroed bytes
    // behind it read as false.
    EXPECT_TRUE(stream.readFlag()) << "sentinel";

    stream.setBitPosition(1);
    switch (c.op) {
      case Op::Int: EXPECT_EQ(stream.readInt(c.bitCount), S32(c.expectedBack)); break;
      case Op::SignedInt: EXPECT_EQ(stream.readSignedInt(c.bitCount), S32(c.expectedBack)); break;
      case Op::Float: EXPECT_FLOAT_EQ(stream.readFloat(c.bitCount), F32(c.expectedBack)); break;
      case Op::SignedFloat: EXPECT_FLOAT_EQ(stream.readSignedFloat(c.bitCount), F32(c.expectedBack)); break;
      case Op::Ranged: EXPECT_EQ(stream.readRangedU32(c.rangeStart, c.rangeEnd), U32(c.expectedBack)); break;
    }
    EXPECT_TRUE(stream.readFlag()) << "sentinel";
    EXPECT_TRUE(stream.isValid());
  }
}

// Every grid point of a width survives a write/read/write cycle unchanged: the read value lands
// back on its own grid point, not on its neighbour below.
TEST_F(BitStreamTest, FloatGridPointsAreStable) {
  // 24 bits is the full precision of an F32; with more, neighbouring grid points near 1 could read
  // back as the same value.
  for (S32 bits : {1, 5, 6, 7, 8, 10, 16, 24}) {
    SCOPED_TRACE(bits);
    const U32 top = (U32(1) << bits) - 1;
    // Up to 8 bits each k is tried; wider grids are sampled in steps of top / 97, which for 10
    // bits is 1023 / 97 = 10.
    for (U32 k = 0; k <= top; k += (top > 300 ? top / 97 : 1)) {
      stream.reset();
      stream.writeInt(S32(k), bits);
      rewind();
      const F32 unit = stream.readFloat(bits);
      rewind();
      stream.writeFloat(unit, bits);
      rewind();
      ASSERT_EQ(U32(stream.readInt(bits)), k) << "unit " << unit;
      rewind();
      stream.writeInt(S32(k), bits);
      rewind();
      const F32 sgn = stream.readSignedFloat(bits);
      rewind();
      stream.writeSignedFloat(sgn, bits);
      rewind();
      ASSERT_EQ(U32(stream.readInt(bits)), k) << "signed " << sgn;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Layout and raw values.

TEST_F(BitStreamTest, BitsAreLowestFirstAcrossBytes) {
  EXPECT_TRUE(stream.writeFlag(true));
  EXPECT_FALSE(stream.writeFlag(false));
  stream.writeInt(0x5, 3);    // bits 2..4
  stream.writeInt(0xAB, 8);   // bits 5..12
  // The flags give 1 and 0, 0x5 sits at bits 2 to 4, and the low three bits of 0xAB, 011, fill
  // bits 5 to 7: 0x01 | 0x14 | 0x60 = 0x75.
  EXPECT_EQ(buffer[0], 0x01 | (0x5 << 2) | ((0xAB & 0x7) << 5));
  EXPECT_EQ(buffer[1], 0xAB >> 3);
  EXPECT_EQ(stream.getBitPosition(), 13);
  // getPosition counts bytes and takes a begun one as whole: 13 bits are 2 bytes.
  EXPECT_EQ(stream.getPosition(), 2);
}

TEST_F(BitStreamTest, RawValuesAreLittleEndianAsStored) {
  stream.write(U16(0x1234));
  stream.write(1.0f);
  stream.write(S32(-2));
  stream.write(U8(0x9C));
  const U8 expected[] = {0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF, 0x9C};
  ASSERT_EQ(stream.getPosition(), S32(sizeof(expected)));
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof(expected)), 0);
}

TEST_F(BitStreamTest, RawValuesRoundTripUnaligned) {
  const F32 negZero = -0.0f;
  stream.writeFlag(true);
  stream.write(U8(0xFF));
  stream.write(U16(0xBEEF));
  stream.write(U32(0xDEADBEEFu));
  stream.write(S32(S32_MIN));
  stream.write(F32(3.14159f));
  stream.write(negZero);
  stream.write(kNaN);
  stream.write(true);
  stream.write(false);
  EXPECT_EQ(stream.getBitPosition(), 1 + 8 + 16 + 32 * 5 + 2);

  rewind();
  U8 u8 = 0;
  U16 u16 = 0;
  U32 u32 = 0;
  S32 s32 = 0;
  F32 f = 0, z = 1, nan = 0;
  bool t = false, fl = true;
  EXPECT_TRUE(stream.readFlag());
  stream.read(&u8);
  stream.read(&u16);
  stream.read(&u32);
  stream.read(&s32);
  stream.read(&f);
  stream.read(&z);
  stream.read(&nan);
  stream.read(&t);
  stream.read(&fl);
  EXPECT_EQ(u8, 0xFF);
  EXPECT_EQ(u16, 0xBEEF);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(s32, S32_MIN);
  EXPECT_EQ(f, 3.14159f);
  // -0.0f compares equal to 0.0f, so only the sign bit tells whether the raw bits came through.
  EXPECT_TRUE(std::signbit(z));
  EXPECT_EQ(z, 0.0f);
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(t);
  EXPECT_FALSE(fl);
  EXPECT_TRUE(stream.isValid());
}

TEST_F(BitStreamTest, BitsRoundTripUnalignedAndClearUnusedTopBits) {
  const U8 source[3] = {0xA5, 0x3C, 0xFF};
  stream.writeInt(0, 3);
  stream.writeBits(19, source);
  EXPECT_EQ(stream.getBitPosition(), 22);
  stream.setBitPosition(3);
  U8 out[3] = {0x11, 0x22, 0x33};
  stream.readBits(19, out);
  EXPECT_EQ(out[0], 0xA5);
  EXPECT_EQ(out[1], 0x3C);
  // 19 bits are two whole bytes and three bits, so 0xFF arrives as 0x07. The five bits above are
  // cleared, not left over from 0x33.
  EXPECT_EQ(out[2], 0x07);   // only the three bits sent
}

// ---------------------------------------------------------------------------------------------
// Positions.

TEST_F(BitStreamTest, SetBitPositionRewritesInPlace) {
  stream.writeInt(0xFF, 8);
  stream.writeInt(0xFF, 8);
  stream.setBitPosition(4);
  stream.writeInt(0, 8);   // clear bits 4..11 only
  EXPECT_EQ(stream.getBitPosition(), 12);
  EXPECT_EQ(stream.getPosition(), 2);
  // Bits 4 to 11 are the upper half of byte 0 and the lower half of byte 1, which leaves 0x0F and
  // 0xF0.
  EXPECT_EQ(buffer[0], 0x0F);
  EXPECT_EQ(buffer[1], 0xF0);
  EXPECT_EQ(stream.getStreamSize(), 512);
}

TEST_F(BitStreamTest, PositionOutsideDataIsAnErrorAndKeepsPosition) {
  stream.writeInt(1, 5);
  // 512 * 8 = 4096 is one behind the last bit. Nothing can be read there, but a stream filled to
  // its end has to stand on it.
  stream.setBitPosition(512 * 8);   // the very end is allowed
  EXPECT_TRUE(stream.isValid());
  stream.setBitPosition(5);
  for (S32 bad : {-1, 512 * 8 + 1}) {
    SCOPED_TRACE(bad);
    stream.reset();
    stream.setBitPosition(5);
    stream.setBitPosition(bad);
    EXPECT_EQ(stream.getStatus(), BitStream::BadPosition);
    EXPECT_EQ(stream.getBitPosition(), 5);
  }
  stream.reset();
  EXPECT_TRUE(stream.isValid());
  EXPECT_EQ(stream.getBitPosition(), 0);
}

// ---------------------------------------------------------------------------------------------
// The ends of the buffer.

TEST(BitStreamBounds, ReadingPastTheEndYieldsZerosAndStaysFailed) {
  SizedStream s(2);
  s.storage = {0xFF, 0xFF};
  BitStream& stream = s.stream;
  EXPECT_EQ(stream.readInt(12), 0xFFF);
  EXPECT_TRUE(stream.isValid());
  // 12 of the 16 bits are used up. A read of 8 takes none of the 4 that remain, so the position
  // stays at 12.
  EXPECT_EQ(stream.readInt(8), 0);   // only 4 bits left
  EXPECT_EQ(stream.getStatus(), BitStream::ReadPastEnd);
  EXPECT_EQ(stream.getBitPosition(), 12);
  // Everything after the failure reads as zero, even what would still fit.
  EXPECT_FALSE(stream.readFlag());
  EXPECT_EQ(stream.readFloat(3), 0.0f);
  // A zero pattern is the bottom of the signed range, 0 * 2 - 1 = -1. Code that reads a signed
  // fraction from a failed stream therefore gets -1, not 0.
  EXPECT_EQ(stream.readSignedFloat(3), -1.0f);
  F32 f = 1.0f;
  stream.read(&f);
  EXPECT_EQ(f, 0.0f);
  U8 bits[2] = {0xEE, 0xEE};
  stream.readBits(12, bits);
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[1], 0);
  char str[256] = "junk";
  stream.readString(str);
  EXPECT_STREQ(str, "");
}

TEST(BitStreamBounds, ReadingExactlyToTheEndIsFine) {
  SizedStream s(3);
  s.storage = {0x12, 0x34, 0x56};
  EXPECT_EQ(U32(s.stream.readInt(24)), 0x563412u);
  EXPECT_TRUE(s.stream.isValid());
  EXPECT_FALSE(s.stream.readFlag());
  EXPECT_EQ(s.stream.getStatus(), BitStream::ReadPastEnd);
}

TEST(BitStreamBounds, AStringCutByTheEndReadsAsZeros) {
  U8 full[64] = {};
  BitStream writer(full, sizeof(full));
  writer.writeString("abcdefgh");
  SizedStream s(5);   // length byte and four characters
  std::memcpy(s.storage.data(), full, 5);
  char str[256];
  std::memset(str, 'x', sizeof(str));
  s.stream.readString(str);
  EXPECT_FALSE(s.stream.isValid());
  // The length byte says 8 but only 4 characters are there; none of them is handed out, and the
  // result is still a terminated string.
  EXPECT_STREQ(str, "");
}

TEST(BitStreamBounds, WritingPastTheEndWritesNothingFurther) {
  SizedStream s(2);
  BitStream& stream = s.stream;
  stream.writeInt(0xFFF, 12);
  stream.writeInt(0xFF, 8);   // does not fit: nothing of it is written
  EXPECT_EQ(stream.getStatus(), BitStream::WritePastEnd);
  // The 12 bits fill byte 0 and the lower half of byte 1. The upper half stays 0, although four
  // bits of the second value would have fitted.
  EXPECT_EQ(s.storage[1], 0x0F);
  EXPECT_EQ(stream.getBitPosition(), 12);
  EXPECT_TRUE(stream.writeFlag(true));   // still returns its argument
  stream.write(U8(0xFF));
  stream.writeString("x");
  // The single flag would have fitted into the four bits left, but the position is still 12: after
  // a failure no later write goes through.
  EXPECT_EQ(stream.getBitPosition(), 12);
  EXPECT_EQ(s.storage[1], 0x0F);
}

TEST(BitStreamBounds, AnEmptyStreamFailsAtOnce) {
  // With size 0 the null buffer must not be touched. The reset below is needed because the write
  // failure would otherwise stay in the status and hide that of the read.
  BitStream stream(nullptr, 0);
  stream.writeFlag(true);
  EXPECT_EQ(stream.getStatus(), BitStream::WritePastEnd);
  stream.reset();
  EXPECT_EQ(stream.readInt(1), 0);
  EXPECT_EQ(stream.getStatus(), BitStream::ReadPastEnd);
}

// ---------------------------------------------------------------------------------------------
// Strings.

TEST_F(BitStreamTest, StringsRoundTripWithTheirLength) {
  struct Case {
    const char* name;
    std::string text;
    S32 maxLen;
    std::string expected;
  };
  // The length travels in one byte, so 255 characters is the limit whatever maxLen says; a maxLen
  // of zero or less sends an empty string.
  const Case cases[] = {
      {"plain", "Hello, world", 255, "Hello, world"},
      {"empty", "", 255, ""},
      {"high bytes", "\xC3\xA9t\xE9\x80\xFF", 255, "\xC3\xA9t\xE9\x80\xFF"},
      {"exactly 255", std::string(255, 'a'), 255, std::string(255, 'a')},
      {"over 255 is cut to 255", std::string(200, 'b') + std::string(100, 'c'), 255,
       std::string(200, 'b') + std::string(55, 'c')},
      {"maxLen above 255 still 255", std::string(300, 'd'), 1000, std::string(255, 'd')},
      {"maxLen cuts", "abcdefgh", 5, "abcde"},
      {"maxLen zero", "abc", 0, ""},
      {"maxLen negative", "abc", -4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stream.reset();
    stream.writeFlag(true);
    stream.writeString(c.text.c_str(), c.maxLen);
    stream.writeFlag(true);
    // A flag, the length byte, 8 bits for each character and a flag: abcde, cut by a maxLen of 5,
    // gives 1 + 8 + 40 + 1 = 50.
    EXPECT_EQ(stream.getBitPosition(), 1 + 8 + 8 * S32(c.expected.size()) + 1);
    stream.setBitPosition(1);
    // Room for 255 characters and the ending zero. readString is given no size, so its callers
    // need a buffer this large. The x filling would show a missing end.
    char out[256];
    std::memset(out, 'x', sizeof(out));
    stream.readString(out);
    EXPECT_EQ(std::string(out), c.expected);
    EXPECT_TRUE(stream.readFlag());
    EXPECT_TRUE(stream.isValid());
  }
}

TEST_F(BitStreamTest, NullStringSendsEmpty) {
  stream.writeString(nullptr);
  EXPECT_EQ(stream.getBitPosition(), 8);
  rewind();
  EXPECT_EQ(stream.readSTString(), EmptyString);
}

TEST_F(BitStreamTest, ReadSTStringInternsIgnoringCaseByDefault) {
  stream.writeString("BitStreamProbeName");
  stream.writeString("BITSTREAMPROBENAME");
  rewind();
  StringTableEntry first = stream.readSTString();
  StringTableEntry second = stream.readSTString();
  // String table entries are compared by pointer: two spellings that differ only in case must give
  // one and the same entry.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, StringTable->insert("bitstreamprobename"));
}

TEST_F(BitStreamTest, ReadSTStringKeepsCaseWhenAsked) {
  stream.writeString("BsCaseKept");
  stream.writeString("BSCASEKEPT");
  rewind();
  StringTableEntry mixed = stream.readSTString(true);
  StringTableEntry upper = stream.readSTString(true);
  EXPECT_STREQ(mixed, "BsCaseKept");
  EXPECT_STREQ(upper, "BSCASEKEPT");
  EXPECT_NE(mixed, upper);
  EXPECT_EQ(mixed, StringTable->insert("BsCaseKept", true));
}

// ---------------------------------------------------------------------------------------------
// Geometry.

F64 angleBetween(const Point3F& a, const Point3F& b) {
  const F64 dot = F64(a.x) * b.x + F64(a.y) * b.y + F64(a.z) * b.z;
  const F64 la = std::sqrt(F64(a.x) * a.x + F64(a.y) * a.y + F64(a.z) * a.z);
  const F64 lb = std::sqrt(F64(b.x) * b.x + F64(b.y) * b.y + F64(b.z) * b.z);
  // Rounding can push the quotient just past 1, where acos gives NaN, so it is clamped. Both
  // vectors need a length above zero.
  return std::acos(std::clamp(dot / (la * lb), -1.0, 1.0));
}

TEST_F(BitStreamTest, NormalVectorsKeepTheirDirectionOnTheGrid) {
  const Point3F directions[] = {
      {0, 1, 0},  {0, -1, 0},    {1, 0, 0},        {-1, 0, 0},     {0, 0, 1},         {0, 0, -1},
      {1, 1, 1},  {-3, 2, -0.5}, {0.01f, -5, 0.2f}, {4, -4, 0.001f}, {-0.3f, -0.2f, 7}, {2, 0, -2},
  };
  for (S32 bits : {8, 10}) {
    // One grid step of each angle, truncation loses at most that much.
    const F64 tolerance = 1.5 * 3.14159265358979 / ((1 << bits) - 1);
    for (const Point3F& dir : directions) {
      SCOPED_TRACE(testing::Message() << bits << " bits, (" << dir.x << ", " << dir.y << ", " << dir.z << ")");
      stream.reset();
      stream.writeNormalVector(dir, bits);
      EXPECT_EQ(stream.getBitPosition(), 2 * bits + 1);   // heading bits + 1, elevation bits
      rewind();
      Point3F back;
      stream.readNormalVector(&back, bits);
      // The length of dir is not sent: (-3, 2, -0.5) comes back as a unit vector, so only the
      // angle between the two can be compared.
      EXPECT_NEAR(back.len(), 1.0, 1e-5);
      EXPECT_LT(angleBetween(dir, back), tolerance);
    }
  }
}

TEST_F(BitStreamTest, NormalVectorOfNaNIsDefinedAndUnit) {
  stream.writeNormalVector(Point3F(kNaN, 0, 0), 8);
  rewind();
  Point3F back;
  stream.readNormalVector(&back, 8);
  EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z));
  EXPECT_NEAR(back.len(), 1.0, 1e-5);
}

// The offset from the compression point picks the smallest size class that holds every
// rounded component; scale 1 keeps the boundaries exact.
TEST_F(BitStreamTest, CompressedPointSizeFollowsTheLargestOffset) {
  struct Case {
    const char* name;
    Point3F offset;
    S32 expectedBits;
  };
  // Two bits choose the class, then come three components of 16, 18, 20 or 32 bits. Signed 18-bit
  // offsets run from -131072 to 131071, so -131073 on one axis moves all three to 20 bits. 32767.6
  // rounds to 32768 and no longer fits 16.
  const Case cases[] = {
      {"zero", {0, 0, 0}, 2 + 3 * 16},
      {"16-bit top", {32767, -32768, 5}, 2 + 3 * 16},
      {"just over 16 bits", {0, 0, 32768}, 2 + 3 * 18},
      {"rounds over 16 bits", {32767.6f, 0, 0}, 2 + 3 * 18},
      {"below 16-bit bottom", {0, -32769, 0}, 2 + 3 * 18},
      {"18-bit top", {131071, 0, -131072}, 2 + 3 * 18},
      {"20-bit", {-131073, 0, 0}, 2 + 3 * 20},
      {"20-bit top", {524287, -524288, 0}, 2 + 3 * 20},
      {"too far: raw", {524288, 0, 0}, 2 + 3 * 32},
  };
  const Point3F origin(10, -20, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stream.reset();
    // Offsets are taken from this point and added to it again on reading, so writer and reader
    // have to agree on it as well as on the scale.
    stream.setCompressionPoint(origin);
    const Point3F p = origin + c.offset;
    stream.writeCompressedPoint(p, 1.0f);
    EXPECT_EQ(stream.getBitPosition(), c.expectedBits);
    rewind();
    Point3F back;
    stream.readCompressedPoint(&back, 1.0f);
    EXPECT_TRUE(back.equal(p, 0.5f)) << back.x << " " << back.y << " " << back.z;
  }
}

TEST_F(BitStreamTest, CompressedPointsRoundTripWithinTheScale) {
  struct Case {
    const char* name;
    Point3F compression;
    Point3F point;
    F32 scale;
    bool raw;
  };
  // At scale 0.01 an offset of 3000.25 is 300025 steps and fits 20 bits, while 123456.789 is over
  // 12 million and goes raw. A scale of zero or below gives no usable step, so it goes raw as
  // well.
  const Case cases[] = {
      {"near, default scale", {100, 200, 10}, {101.2345f, 196.7f, 10.0004f}, 0.001f, false},
      {"near, player scale", {-50, 12, 3}, {-48.123f, 15.5f, 2.994f}, 0.01f, false},
      {"moved far from origin", {0, 0, 0}, {3000.25f, -4000.5f, 1.0f}, 0.01f, false},
      {"far: raw floats exactly", {0, 0, 0}, {123456.789f, -0.001f, 7.5f}, 0.01f, true},
      {"zero scale: raw", {1, 1, 1}, {1.5f, 1, 1}, 0.0f, true},
      {"negative scale: raw", {1, 1, 1}, {1.5f, 1, 1}, -0.01f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stream.reset();
    stream.setCompressionPoint(c.compression);
    stream.writeCompressedPoint(c.point, c.scale);
    // Two bits and three raw floats make 98 bits, which no compressed point reaches: the widest
    // takes 2 + 3 * 20 = 62.
    EXPECT_EQ(stream.getBitPosition() == 2 + 3 * 32, c.raw);
    rewind();
    Point3F back;
    stream.readCompressedPoint(&back, c.scale);
    if (c.raw) {
      EXPECT_EQ(back, c.point);
    } else {
      // Rounded to the nearest step, plus the float spacing at the point's magnitude.
      const F32 tolerance = c.scale * 0.5f + 0.0005f;
      EXPECT_TRUE(back.equal(c.point, tolerance)) << back.x << " " << back.y << " " << back.z;
    }
  }
}

TEST_F(BitStreamTest, CompressedPointWithNaNGoesRaw) {
  stream.writeCompressedPoint(Point3F(1, kNaN, 2));
  // One NaN component sends all three raw, so the other two come back exactly instead of rounded
  // to the default scale.
  EXPECT_EQ(stream.getBitPosition(), 2 + 3 * 32);
  rewind();
  Point3F back;
  stream.readCompressedPoint(&back);
  EXPECT_EQ(back.x, 1.0f);
  EXPECT_TRUE(std::isnan(back.y));
  EXPECT_EQ(back.z, 2.0f);
}

TEST_F(BitStreamTest, AffineTransformsRoundTrip) {
  struct Case {
    const char* name;
    EulerF rotation;
    Point3F position;
  };
  const Case cases[] = {
      {"identity", {0, 0, 0}, {0, 0, 0}},
      {"yaw only", {0, 0, 1.2f}, {10, -20, 3.5f}},
      {"half turn", {0, 0, 3.14159265f}, {-1, 2, -3}},
      {"all three", {0.4f, -1.1f, 2.7f}, {1234.5f, 0.001f, -77}},
      {"steep pitch", {1.5f, 0.3f, -0.8f}, {0, 0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MatrixF mat(c.rotation, c.position);
    stream.reset();
    stream.writeFlag(true);
    stream.writeAffineTransform(mat);
    // Seven floats stand for sixteen elements, so the reader has to rebuild the matrix and the
    // rotation comes back only to within 1e-5.
    EXPECT_EQ(stream.getBitPosition(), 1 + 7 * 32);
    stream.setBitPosition(1);
    MatrixF back;
    back.m[0] = 99;   // every element is overwritten
    stream.readAffineTransform(&back);
    EXPECT_EQ(back.getPosition(), c.position);
    // i % 4 == 3 picks elements 3, 7, 11 and 15, the position and the corner, which must match
    // exactly; the others belong to the rebuilt rotation.
    for (S32 i = 0; i < 16; ++i) EXPECT_NEAR(back.m[i], mat.m[i], i % 4 == 3 ? 0.0 : 1e-5) << "element " << i;
  }
}

TEST(BitStreamBounds, FailedGeometryReadsGiveDefaults) {
  // Four bytes hold only the first of the seven floats. The result must be the identity, not a mix
  // of what was read and what mat held before.
  SizedStream s(4);
  MatrixF mat(EulerF(0.3f, 0.2f, 0.1f), Point3F(5, 5, 5));
  s.stream.readAffineTransform(&mat);
  EXPECT_FALSE(s.stream.isValid());
  EXPECT_TRUE(mat.isIdentity());

  SizedStream t(0);
  // With no data the offset reads as zero, so the result is the compression point itself, (1, 2,
  // 3), and not the origin.
  t.stream.setCompressionPoint(Point3F(1, 2, 3));
  Point3F p(9, 9, 9);
  t.stream.readCompressedPoint(&p);
  EXPECT_EQ(p, Point3F(1, 2, 3));
}

// ---------------------------------------------------------------------------------------------
// The owning stream.

TEST(InfiniteBitStream, GrowsAndReadsBackWhatWasWritten) {
  InfiniteBitStream stream(1);
  for (S32 i = 0; i < 1000; ++i) stream.writeInt(i, 11);
  ASSERT_TRUE(stream.isValid());
  EXPECT_EQ(stream.getBitPosition(), 11000);
  // 1000 values of 11 bits are 11000 / 8 = 1375 bytes: the size tells what was written, not what
  // was allocated, so the read behind it fails below.
  EXPECT_EQ(stream.getStreamSize(), 1375);

  // A plain stream over its bytes sees the same data.
  BitStream copy(const_cast<U8*>(stream.getBuffer()), stream.getPosition());
  // copy borrows the same bytes but has its own position, so moving stream back leaves it alone.
  // Nothing may be written to stream while copy is in use, since growing can move the buffer.
  stream.setBitPosition(0);
  for (S32 i = 0; i < 1000; ++i) {
    ASSERT_EQ(stream.readInt(11), i);
    ASSERT_EQ(copy.readInt(11), i);
  }
  EXPECT_TRUE(stream.isValid());
  EXPECT_FALSE(stream.readFlag());   // past what was written
  EXPECT_EQ(stream.getStatus(), BitStream::ReadPastEnd);
}

TEST(InfiniteBitStream, ResetForgetsTheData) {
  InfiniteBitStream stream(4);
  stream.writeString("abc");
  stream.reset();
  EXPECT_EQ(stream.getStreamSize(), 0);
  EXPECT_EQ(stream.readInt(8), 0);
  EXPECT_EQ(stream.getStatus(), BitStream::ReadPastEnd);
  // Needed before the next write: the failed read above would otherwise keep the stream in its
  // failed state.
  stream.reset();
  stream.writeInt(0x2A, 7);
  stream.setBitPosition(0);
  EXPECT_EQ(stream.readInt(7), 0x2A);
  EXPECT_TRUE(stream.isValid());
}

}  // namespace
