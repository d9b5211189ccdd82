/*
 * Checks the counted handle around a console string tag: how handles are made and compared, how
 * copies and moves change the record's count, and how a handle crosses a bit stream. The last test
 * sends the same encoding through a connection's pack and unpack calls, where an unknown tag
 * becomes a connection error. Each stream is rewound to bit 0 between writing and reading.
 */
#include <gtest/gtest.h>

#include "core/bitStream.h"
#include "loopbackFixture.h"
#include "sim/netStringHandle.h"

using NetStringHandleTest = ConsoleTest;

TEST_F(NetStringHandleTest, HandlesNameTagsOfTheConsoleTagTable) {
  NetStringHandle empty;
  EXPECT_TRUE(empty.isNull());
  EXPECT_EQ(empty.getIndex(), 0u);
  EXPECT_STREQ(empty.getString(), "");
  EXPECT_EQ(NetStringHandle(""), empty);
  EXPECT_EQ(NetStringHandle(static_cast<const char*>(nullptr)), empty);

  NetStringHandle a("Dorun");
  EXPECT_FALSE(a.isNull());
  EXPECT_EQ(a.getIndex(), Con::addTaggedString("Dorun"));
  EXPECT_STREQ(a.getString(), "Dorun");
  EXPECT_EQ(NetStringHandle("Dorun"), a);
  EXPECT_NE(NetStringHandle("dorun"), a);   // tags keep case
  EXPECT_EQ(NetStringHandle(a.getIndex()), a);
  EXPECT_TRUE(NetStringHandle(U32(999999)).isNull());
  EXPECT_TRUE(NetStringHandle(U32(0)).isNull());
}

TEST_F(NetStringHandleTest, CopiesShareOneCountedRecord) {
  NetStringHandle a("skin");
  EXPECT_EQ(a.getRefCount(), 1u);
  {
    NetStringHandle b = a;
    NetStringHandle c;
    c = b;
    EXPECT_EQ(a.getRefCount(), 3u);
    // Self-assignment goes through a reference and must leave the count at 3; a release without a
    // matching acquire would show 2.
    NetStringHandle& same = c;
    c = same;
    EXPECT_EQ(a.getRefCount(), 3u);
    EXPECT_STREQ(c.getString(), "skin");
  }
  EXPECT_EQ(a.getRefCount(), 1u);
  NetStringHandle moved = std::move(a);
  EXPECT_TRUE(a.isNull());   // NOLINT: moved-from handles are empty
  EXPECT_EQ(moved.getRefCount(), 1u);
  EXPECT_STREQ(moved.getString(), "skin");
  moved.clear();
  EXPECT_TRUE(moved.isNull());
}

TEST_F(NetStringHandleTest, TravelsAsItsTag) {
  NetStringHandle sent("base.player");
  InfiniteBitStream s;
  writeNetStringHandle(&s, sent);
  writeNetStringHandle(&s, NetStringHandle());
  // The named handle costs a flag bit and a 32-bit tag, the null one its flag alone: 33 + 1 = 34
  // bits.
  EXPECT_EQ(s.getBitPosition(), 1 + 32 + 1);
  s.setBitPosition(0);
  // Both targets start non-null, so the reads have to replace one and clear the other.
  NetStringHandle got("junk"), none("junk");
  EXPECT_TRUE(readNetStringHandle(&s, &got));
  EXPECT_TRUE(readNetStringHandle(&s, &none));
  EXPECT_EQ(got, sent);
  EXPECT_STREQ(got.getString(), "base.player");
  EXPECT_TRUE(none.isNull());
  EXPECT_TRUE(s.isValid());
}

using NetStringPacketTest = LoopbackTest;

TEST_F(NetStringPacketTest, UnknownTagEndsTheConnection) {
  InfiniteBitStream s;
  // Hand-built form of a non-null handle: the set flag, then the tag.
  s.writeFlag(true);
  s.write(U32(123456));
  s.setBitPosition(0);
  NetStringHandle got = client->unpackNetStringHandleU(&s);
  EXPECT_TRUE(got.isNull());
  EXPECT_STREQ(client->getLastError(), "Invalid packet: unknown string tag.");

  // A known one passes through the connection's pair of calls.
  NetStringHandle name("hero");
  InfiniteBitStream t;
  server->packNetStringHandleU(&t, name);
  t.setBitPosition(0);
  EXPECT_EQ(server->unpackNetStringHandleU(&t), name);
  EXPECT_FALSE(server->hasError());
}
