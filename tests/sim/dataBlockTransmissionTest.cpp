/*
 * Checks what becomes of a datablock that goes through a packet from the server half of a loopback
 * pair to the client half. NetTestData writes its fields in few bits, so a value can come back
 * changed, and it counts its client preloads. sendDataBlocks queues the blocks and sendPacket
 * delivers them, by default into the same objects the server registered, since both halves share
 * one simulation. A preload that fails or a packet that is cut short ends the connection.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "console/sim/simDataBlock.h"
#include "core/bitStream.h"
#include "loopbackFixture.h"

// Packs a fraction in 6 bits and a count in 9, as the game's datablocks do.
class NetTestData : public SimDataBlock {
  typedef SimDataBlock Parent;

public:
  DECLARE_CONOBJECT(NetTestData);
  void packData(BitStream* stream) override {
    Parent::packData(stream);
    stream->writeFloat(fraction, 6);
    stream->writeInt(count, 9);
  }
  // Reads the fields in the order and widths that packData wrote them. The stream holds bare bits,
  // so a mismatch would shift everything read after it.
  void unpackData(BitStream* stream) override {
    Parent::unpackData(stream);
    fraction = stream->readFloat(6);
    count = stream->readInt(9);
  }
  bool preload(bool server, char errorBuffer[256]) override {
    if (!Parent::preload(server, errorBuffer))
      return false;
    // Counted before the failure switch is looked at, so a client preload that goes on to fail is
    // counted too.
    if (!server)
      ++clientPreloads;
    if (failPreload) {
      std::strcpy(errorBuffer, "shape missing");
      return false;
    }
    return true;
  }
  F32 fraction = 0.0f;
  S32 count = 0;
  bool failPreload = false;
  S32 clientPreloads = 0;
};
IMPLEMENT_CO_DATABLOCK_V1(NetTestData);

// A ghost that records whether its datablock had arrived when its first update was read.
class DataUserObject : public NetTestObject {
  typedef NetTestObject Parent;

public:
  DECLARE_CONOBJECT(DataUserObject);
  void unpackUpdate(NetConnection* conn, BitStream* stream) override {
    Parent::unpackUpdate(conn, stream);
    if (data)
      preloadsSeen.push_back(data->clientPreloads);
  }
  // Static because the client half creates the ghost itself, which leaves the test no chance to
  // hand it a pointer first. While it is null, updates record nothing.
  static inline NetTestData* data = nullptr;
  static inline std::vector<S32> preloadsSeen;
};
IMPLEMENT_CONOBJECT(DataUserObject);

class DataBlockTransmissionTest : public LoopbackTest {
protected:
  NetTestData* makeData(const char* name, F32 fraction, S32 count) {
    auto* db = new NetTestData;
    db->fraction = fraction;
    db->count = count;
    // EXPECT_ is used because ASSERT_ needs a function that returns void.
    EXPECT_TRUE(db->registerObject(name));
    return db;
  }
};

TEST_F(DataBlockTransmissionTest, TheSameObjectKeepsExactlyWhatThePackingKeeps) {
  struct Case {
    F32 fraction;
    S32 count;
    F32 fractionAfter;
    S32 countAfter;
  };
  // A fraction is multiplied by 63, the largest 6-bit value, and truncated: 0.999 * 63 = 62.937
  // gives 62. A count of 600 loses the 512 bit and comes back as 88, while 511 is the largest
  // count that survives.
  const Case cases[] = {
      {0.5f, 300, 31.0f / 63.0f, 300},    // 0.5 * 63 = 31.5, truncated
      {1.0f, 511, 1.0f, 511},
      {0.999f, 512, 62.0f / 63.0f, 0},    // counts keep their low 9 bits
      {0.0f, 600, 0.0f, 600 - 512},
      {1.5f, 7, 30.0f / 63.0f, 7},         // not clamped: 94 keeps its low 6 bits, 30
  };
  std::vector<NetTestData*> blocks;
  for (const Case& c : cases)
    blocks.push_back(makeData(nullptr, c.fraction, c.count));
  server->sendDataBlocks();
  EXPECT_EQ(server->getDataBlocksQueued(), U32(std::size(cases)));
  server->sendPacket();
  EXPECT_EQ(server->getDataBlocksQueued(), 0u);
  ASSERT_FALSE(client->hasError()) << client->getLastError();

  // These are the server's own objects. The client unpacked into them, so the first one has lost
  // its 0.5 and now holds 31/63.
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(blocks[i]->fraction, cases[i].fractionAfter);
    EXPECT_EQ(blocks[i]->count, cases[i].countAfter);
    EXPECT_EQ(blocks[i]->clientPreloads, 1);
  }
  // Sent again, a value already on the grid comes back unchanged.
  server->sendDataBlocks();
  server->sendPacket();
  EXPECT_FLOAT_EQ(blocks[0]->fraction, 31.0f / 63.0f);
  EXPECT_EQ(blocks[0]->clientPreloads, 2);
}

TEST_F(DataBlockTransmissionTest, FreshObjectsGetThePackedValuesAndTheServerKeepsItsOwn) {
  NetTestData* db = makeData("PlayerTestData", 0.5f, 300);
  client->setUnpackDataBlocksIntoFreshObjects(true);
  server->sendDataBlocks();
  server->sendPacket();
  ASSERT_FALSE(client->hasError()) << client->getLastError();
  ASSERT_EQ(client->getFreshDataBlocks().size(), 1u);
  auto* fresh = dynamic_cast<NetTestData*>(client->getFreshDataBlocks()[0]);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, db);
  // The fresh object is unpacked and preloaded without being registered, and the registered one
  // keeps its exact 0.5 and a preload count of 0.
  EXPECT_FALSE(fresh->isProperlyAdded());
  EXPECT_FLOAT_EQ(fresh->fraction, 31.0f / 63.0f);
  EXPECT_EQ(fresh->count, 300);
  EXPECT_EQ(fresh->clientPreloads, 1);
  EXPECT_FLOAT_EQ(db->fraction, 0.5f);
  EXPECT_EQ(db->clientPreloads, 0);
}

TEST_F(DataBlockTransmissionTest, DataBlocksArriveBeforeTheFirstGhost) {
  DataUserObject::data = makeData(nullptr, 0.25f, 1);
  DataUserObject::preloadsSeen.clear();
  auto* obj = new DataUserObject;
  ASSERT_TRUE(obj->registerObject());
  server->sendDataBlocks();
  server->sendPacket();
  ASSERT_FALSE(client->hasError()) << client->getLastError();
  // The single entry of 1 says that one update was read, after one preload. An entry of 0 would
  // mean that the ghost came first.
  EXPECT_EQ(DataUserObject::preloadsSeen, std::vector<S32>{1});
  EXPECT_NE(ghostOf(obj), nullptr);
  // The static outlives the simulation of this test, so it must not keep pointing at the
  // datablock.
  DataUserObject::data = nullptr;
}

TEST_F(DataBlockTransmissionTest, FailingPreloadEndsTheConnection) {
  NetTestData* bad = makeData("BrokenData", 0.5f, 1);
  // Registered after bad: the check that this block is never preloaded relies on it coming later
  // in the packet.
  NetTestData* later = makeData(nullptr, 0.5f, 1);
  bad->failPreload = true;
  NetTestObject* obj = makeObject();
  server->sendDataBlocks();
  server->sendPacket();
  const std::string text = "Datablock BrokenData (" + std::to_string(bad->getId()) + ") failed to preload: shape missing";
  EXPECT_STREQ(client->getLastError(), text.c_str());
  EXPECT_EQ(errors(), std::vector<std::string>{std::string("NetConnection ") + client->getIdString() +
                                               ": connection ended: " + text});
  // Nothing after it is read: neither the next datablock nor the ghosts.
  EXPECT_EQ(later->clientPreloads, 0);
  EXPECT_EQ(client->getGhostCount(), 0u);
  EXPECT_EQ(client->resolveGhost(server->getGhostIndex(obj)), nullptr);
}

TEST_F(DataBlockTransmissionTest, TruncatedDataBlockEndsTheConnection) {
  makeData(nullptr, 0.5f, 1);
  server->sendDataBlocks();
  InfiniteBitStream full;
  server->writePacket(&full);
  // Cut inside the datablock's own fields: 1 flag + 10 id bits + the class name + 3 bits.
  const S32 cutBits = 1 + 10 + 8 * (1 + S32(std::strlen("NetTestData"))) + 3;
  std::vector<U8> data(full.getBuffer(), full.getBuffer() + full.getPosition());
  // The class name takes one byte more than its 11 characters, so cutBits is 1 + 10 + 96 + 3 =
  // 110, rounded up to 14 bytes or 112 bits. That leaves 5 bits after the name, fewer than the 6
  // of the fraction.
  BitStream cut(data.data(), (cutBits + 7) / 8);
  client->processRawPacket(&cut);
  EXPECT_STREQ(client->getLastError(), "Invalid packet: read past the end.");
}
