/*
 * Feeds hand-built and cut-off packets to connections and checks that a bad one ends the
 * connection with a single logged error. A packet holds the datablocks, then a flag for the ghost
 * section, then the deletions and the updates; a true flag opens each entry of a list and a false
 * one ends it. The helpers write these pieces, and expectClientError hands the result straight to
 * the client half, with no sender involved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/bitStream.h"
#include "loopbackFixture.h"

namespace {
  // The connection's sections as a server would write them.
  void noDataBlocks(BitStream& s) { s.writeFlag(false); }
  // A class name must be given when isNew is true. writeFlag returns the flag it wrote, so the
  // name follows only for a new ghost.
  void ghostUpdate(BitStream& s, S32 index, bool isNew, const char* className = nullptr) {
    s.writeFlag(true);
    s.writeInt(index, NetConnection::GhostIdBitSize);
    if (s.writeFlag(isNew))
      s.writeString(className);
  }
  // A NetTestObject update that carries nothing but the flags.
  void emptyTestUpdate(BitStream& s) {
    for (int i = 0; i < 4; ++i)
      s.writeFlag(false);
  }
}

class PacketErrorTest : public LoopbackTest {
protected:
  // Feeds the packet to the client side and checks it ended with exactly this error, once.
  void expectClientError(const std::function<void(BitStream&)>& write, const char* error) {
    InfiniteBitStream packet;
    write(packet);
    // Writing and reading share one position, so it goes back to the first bit before the packet
    // is read.
    packet.setBitPosition(0);
    client->processRawPacket(&packet);
    EXPECT_TRUE(client->hasError());
    EXPECT_STREQ(client->getLastError(), error);
    const std::string line = std::string("NetConnection ") + client->getIdString() + ": connection ended: " + error;
    EXPECT_EQ(errors(), std::vector<std::string>{line});
    // An error on one half unpairs both.
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(server->isConnected());
  }
};

TEST_F(PacketErrorTest, BadPacketsEndTheConnectionWithOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void(BitStream&)> write;
    const char* error;
  };
  const Case cases[] = {
      {"empty packet", [](BitStream&) {}, "Invalid packet: read past the end."},
      {"update of an unknown ghost",
       [](BitStream& s) {
         noDataBlocks(s);
         s.writeFlag(true);
         s.writeFlag(false);   // no deletions
         // A fresh pair has no ghosts, so an update that is not flagged as new has nothing to go
         // to.
         ghostUpdate(s, 5, false);
       },
       "Invalid packet: unknown ghost id."},
      {"deletion of an unknown ghost",
       [](BitStream& s) {
         noDataBlocks(s);
         s.writeFlag(true);
         s.writeFlag(true);
         s.writeInt(4095, NetConnection::GhostIdBitSize);
       },
       "Invalid packet: unknown ghost id."},
      {"unknown class",
       [](BitStream& s) {
         noDataBlocks(s);
         s.writeFlag(true);
         s.writeFlag(false);
         ghostUpdate(s, 0, true, "NoSuchClass");
       },
       "Invalid packet: unknown ghost class."},
      {"class that is no network object",
       [](BitStream& s) {
         noDataBlocks(s);
         s.writeFlag(true);
         s.writeFlag(false);
         // SimGroup is a class that exists, so finding the name is not enough: the class must also
         // make network objects.
         ghostUpdate(s, 0, true, "SimGroup");
       },
       "Invalid packet: unknown ghost class."},
      {"new ghost on an id in use",
       [](BitStream& s) {
         noDataBlocks(s);
         s.writeFlag(true);
         s.writeFlag(false);
         ghostUpdate(s, 7, true, "NetTestObject");
         emptyTestUpdate(s);
         // The first update is valid and puts a ghost on id 7, so it is the second one that fails.
         ghostUpdate(s, 7, true, "NetTestObject");
         emptyTestUpdate(s);
       },
       "Invalid packet: ghost id already in use."},
      {"ghost update cut short",
       [](BitStream& s) {
         noDataBlocks(s);
         s.writeFlag(true);
         s.writeFlag(false);
         ghostUpdate(s, 0, true, "NetTestObject");
         // Only one of the four flags that emptyTestUpdate writes, so the reader runs out inside
         // the object's own fields.
         s.writeFlag(false);
       },
       "Invalid packet: read past the end."},
      {"datablock of an unknown class",
       [](BitStream& s) {
         s.writeFlag(true);
         s.writeRangedU32(3, DataBlockObjectIdFirst, DataBlockObjectIdLast);
         // NetTestObject exists and can be ghosted, but it is no datablock class.
         s.writeString("NetTestObject");
       },
       "Invalid packet: unknown datablock class."},
      {"datablock id with no datablock",
       [](BitStream& s) {
         s.writeFlag(true);
         // The class is valid this time and the id is at fault: the client fills the datablock
         // registered under that id, and there is none.
         s.writeRangedU32(1000, DataBlockObjectIdFirst, DataBlockObjectIdLast);
         s.writeString("SimDataBlock");
       },
       "Invalid packet: unknown datablock."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An ended connection stays ended and its error line stays in the log, so each case gets a new
    // fixture. Tearing down first keeps these calls in step with the SetUp and TearDown that the
    // test framework makes itself.
    TearDown();
    SetUp();
    expectClientError(c.write, c.error);
  }
}

TEST_F(PacketErrorTest, GhostsArriveOnlyAtTheSideThatTakesThem) {
  InfiniteBitStream packet;
  noDataBlocks(packet);
  packet.writeFlag(true);
  packet.writeFlag(false);
  packet.writeFlag(false);
  packet.setBitPosition(0);
  // The packet is well formed with an empty ghost section, so the refusal comes from the side it
  // reaches and not from its contents.
  server->processRawPacket(&packet);
  EXPECT_STREQ(server->getLastError(), "Invalid packet: ghosts sent to a connection that takes none.");
}

TEST_F(PacketErrorTest, EveryTruncationOfARealPacketEndsInAnError) {
  // The higher priority puts this object first, so the link from b can be sent in the same packet.
  NetTestObject* a = makeObject(500, 1.0f);
  NetTestObject* b = makeObject(600);
  b->link = a;
  a->color = 200;
  InfiniteBitStream full;
  // writePacket fills the stream without delivering it, so the same bytes can be cut and read many
  // times.
  server->writePacket(&full);
  const S32 bytes = full.getPosition();
  ASSERT_GT(bytes, 4);
  std::vector<U8> data(full.getBuffer(), full.getBuffer() + bytes);

  for (S32 len = 0; len < bytes; ++len) {
    SCOPED_TRACE(len);
    auto* reader = new NetConnection;
    ASSERT_TRUE(reader->registerObject());
    // This reader was never paired, so it is told by hand that it takes ghosts.
    reader->setGhostTo(true);
    std::vector<U8> cut(data.begin(), data.begin() + len);
    cut.push_back(0);   // BitStream wants a buffer even for no bytes
    BitStream packet(cut.data(), len);
    // The log is emptied so that the count of one below belongs to this length alone.
    clearLines();
    reader->processRawPacket(&packet);
    EXPECT_TRUE(reader->hasError());
    EXPECT_EQ(errors().size(), 1u);
    reader->deleteObject();
  }

  // The whole packet reads cleanly and builds both ghosts, the link resolved.
  auto* reader = new NetConnection;
  ASSERT_TRUE(reader->registerObject());
  reader->setGhostTo(true);
  BitStream packet(data.data(), bytes);
  reader->processRawPacket(&packet);
  EXPECT_FALSE(reader->hasError()) << reader->getLastError();
  EXPECT_EQ(reader->getGhostCount(), 2u);
  auto* ghostB = dynamic_cast<NetTestObject*>(reader->resolveGhost(server->getGhostIndex(b)));
  ASSERT_NE(ghostB, nullptr);
  EXPECT_EQ(ghostB->position, 600);
  EXPECT_EQ(ghostB->link, reader->resolveGhost(server->getGhostIndex(a)));
}

TEST_F(PacketErrorTest, AnEndedConnectionSendsAndReadsNothingMore) {
  NetTestObject* obj = makeObject();
  server->sendPacket();
  client->setLastError("first");
  // The first error stands: a second call neither replaces the text nor logs another line.
  client->setLastError("second");
  EXPECT_STREQ(client->getLastError(), "first");
  EXPECT_EQ(errors().size(), 1u);

  obj->setMaskBits(NetTestObject::PositionMask);
  server->sendPacket();
  client->sendPacket();
  // Both counts stay at the one initial update although a position change was pending. The ghost
  // itself outlives the end of the connection and can still be looked up.
  EXPECT_EQ(obj->packedMasks.size(), 1u);
  EXPECT_EQ(ghostOf(obj)->unpacks.size(), 1u);
}
