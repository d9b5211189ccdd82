/*
 * Checks calculateCRC and calculateFinishedCRC against known CRC-32 values, and that a running
 * value can be carried from one piece of data to the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/crc.h"

namespace {

TEST(Crc32, StandardVectors) {
  struct Case {
    const char* text;
    U32 crc;
  } cases[] = {
      {"123456789", 0xCBF43926u},
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(calculateFinishedCRC(c.text, U32(std::strlen(c.text))), c.crc);
    // calculateCRC returns the value before the final inversion, so ~ must turn it into the
    // finished CRC.
    EXPECT_EQ(~calculateCRC(c.text, U32(std::strlen(c.text))), c.crc);
  }
}

TEST(Crc32, RunningValueContinuesAcrossPieces) {
  const char* text = "123456789";
  U32 running = calculateCRC(text, 4);
  running = calculateCRC(text + 4, 5, running);
  EXPECT_EQ(~running, 0xCBF43926u);
  // Zero bytes hand the running value back unchanged.
  EXPECT_EQ(calculateCRC(text, 0, 0x12345678u), 0x12345678u);
}

}  // namespace
