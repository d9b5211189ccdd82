/*
 * Checks how MemStream reads numbers and lines from memory, above all what the output and the
 * position hold when the data runs out.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memStream.h"

namespace {

TEST(MemStream, ReadsNumbersAndStopsAtTheEnd) {
  const U8 bytes[] = {0x01, 0x02, 0x03, 0x04, 0xff, 0x7f};
  MemStream s(bytes, sizeof(bytes));
  U32 word = 0;
  ASSERT_TRUE(s.read(&word));
  EXPECT_EQ(word, 0x04030201u);  // little-endian, as the files were written
  EXPECT_EQ(s.getPosition(), 4u);
  U32 past = 0xdeadbeef;
  EXPECT_FALSE(s.read(&past));
  // The bytes ff 7f give 0x7fff; nothing of the old 0xdeadbeef may show through.
  EXPECT_EQ(past, 0x7fffu);  // what was there, the rest zero
  EXPECT_EQ(s.getStatus(), Stream::EOS);
  EXPECT_TRUE(s.atEnd());
  // The stream has 6 bytes, so 7 is refused while 4 is accepted and makes the stream readable
  // again after EOS.
  EXPECT_FALSE(s.setPosition(7));
  EXPECT_TRUE(s.setPosition(4));
  EXPECT_TRUE(s.isValid());
  S16 half = 0;
  EXPECT_TRUE(s.read(&half));
  EXPECT_EQ(half, 0x7fff);
}

TEST(MemStream, ReadLineStripsEndingsAndTruncates) {
  const char* text = "first\r\nsecond line is long\n\nlast";
  MemStream s(text, U32(std::strlen(text)));
  char buf[8];
  ASSERT_TRUE(s.readLine(buf, sizeof(buf)));
  EXPECT_STREQ(buf, "first");
  ASSERT_TRUE(s.readLine(buf, sizeof(buf)));
  // Eight bytes hold seven characters and the terminator.
  EXPECT_STREQ(buf, "second ");  // truncated; the rest of the line is skipped
  ASSERT_TRUE(s.readLine(buf, sizeof(buf)));
  EXPECT_STREQ(buf, "");
  ASSERT_TRUE(s.readLine(buf, sizeof(buf)));
  EXPECT_STREQ(buf, "last");
  EXPECT_FALSE(s.readLine(buf, sizeof(buf)));
  // A failed call still empties buf, so no old line remains in it.
  EXPECT_STREQ(buf, "");
}

}  // namespace
