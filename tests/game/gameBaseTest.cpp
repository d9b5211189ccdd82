// GameBase and GameBaseData on their own: the datablock field, the script helpers, the received
// mark and the update packing of scale and datablock.

#include <gtest/gtest.h>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/gameTestObjects.h"
#include "game/processList.h"

namespace {
// Checks the base game object directly, with two named datablocks to switch between. Datablocks
// are assigned from script by name or id, and an object without a valid one is refused at
// registration. Later tests call the script helpers by hand and pack updates into bit streams that
// a second object reads back. No running connection is needed: the streams are filled, rewound and
// read within the test.
class GameBaseTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    data = makeData("CrateData");
    other = makeData("BarrelData");
    ASSERT_TRUE(data && other);
  }
  GameBaseData* data = nullptr;
  GameBaseData* other = nullptr;
};

TEST_F(GameBaseTest, ScriptDataBlockFieldResolvesByNameOrId) {
  Con::evaluate("new GameBase(ByName) { dataBlock = CrateData; nameTag = \"Crate One\"; };");
  Con::evaluate(("new GameBase(ById) { dataBlock = " + std::to_string(other->getId()) + "; };").c_str());
  GameBase* byName = nullptr;
  GameBase* byId = nullptr;
  ASSERT_TRUE(Sim::findObject("ByName", byName));
  ASSERT_TRUE(Sim::findObject("ById", byId));
  EXPECT_EQ(byName->getDataBlock(), data);
  EXPECT_STREQ(byName->getNameTag(), "Crate One");
  EXPECT_EQ(byId->getDataBlock(), other);
  // The field was set from a number but reads back as the datablock's name, so the stored value is
  // the resolved datablock, not the text assigned.
  EXPECT_STREQ(Con::evaluate("return ById.dataBlock;"), "BarrelData");
}

TEST_F(GameBaseTest, WithoutADataBlockAnObjectIsRefused) {
  EXPECT_STREQ(Con::evaluate("return new GameBase(Nothing) { dataBlock = NoSuchData; };"), "0");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "Object 'NoSuchData' is not a member of the 'GameBaseData' data block class"));
  EXPECT_STREQ(Con::evaluate("return new GameBase() {};"), "0");
  // Neither refused object was left on the server's process list.
  EXPECT_EQ(gServerProcessList.size(), 0u);
}

TEST_F(GameBaseTest, DataBlockFieldAfterAddGoesThroughOnNewDataBlock) {
  TestGameObject* obj = makeObject("Crate", data);
  ASSERT_NE(obj, nullptr);
  Con::evaluate("Crate.dataBlock = BarrelData;");
  EXPECT_EQ(obj->getDataBlock(), other);
  // An unknown name keeps the datablock in use.
  clearLines();
  // This differs from creation, where a bad name leaves the object with no datablock and it is
  // refused.
  Con::evaluate("Crate.dataBlock = Nonsense;");
  EXPECT_EQ(obj->getDataBlock(), other);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "Object 'Nonsense' is not a member of the 'GameBaseData' data block class"));
}

TEST_F(GameBaseTest, ScriptHelpersCallTheDataBlockWithTheObjectId) {
  scripts.define("CrateData", "onAdd");
  scripts.define("CrateData", "onNewDataBlock");
  scripts.define("CrateData", "onRemove");
  TestGameObject* obj = makeObject("Crate", data);
  ASSERT_NE(obj, nullptr);
  // GameBase leaves the calls to its subclasses.
  EXPECT_TRUE(scripts.calls().empty());

  obj->scriptOnAdd();
  obj->scriptOnNewDataBlock();
  obj->scriptOnRemove();
  const auto& calls = scripts.calls();
  ASSERT_EQ(calls.size(), 3u);
  const char* names[] = {"onAdd", "onNewDataBlock", "onRemove"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].name, names[i]);
    EXPECT_EQ(calls[i].thisId, data->getId());
    // The arguments start with the datablock's own id, the callback's "this", and the game
    // object's id follows.
    EXPECT_EQ(calls[i].args, (std::vector<std::string>{data->getIdString(), obj->getIdString()}));
  }
}

TEST_F(GameBaseTest, DataBlockCategoryAndReceivedMark) {
  Con::evaluate("datablock GameBaseData(LadderData) { category = \"Interactive\"; };");
  GameBaseData* ladder = nullptr;
  ASSERT_TRUE(Sim::findObject("LadderData", ladder));
  EXPECT_STREQ(ladder->category, "Interactive");

  InfiniteBitStream stream;
  ladder->packData(&stream);
  EXPECT_EQ(stream.getBitPosition(), 0);   // GameBaseData sends nothing of its own
  EXPECT_FALSE(ladder->received);
  ladder->unpackData(&stream);
  // The mark goes up on unpacking even though the stream held no bits, so it records the arrival
  // and not the content.
  EXPECT_TRUE(ladder->received);
  char error[256];
  EXPECT_TRUE(ladder->preload(false, error));
  // A successful preload takes the mark down again, so it stands only between unpacking and
  // preloading.
  EXPECT_FALSE(ladder->received);
}

TEST_F(GameBaseTest, UpdatePacksScaleAndDataBlockBehindFlags) {
  TestGameObject* obj = makeObject("Crate", data);
  ASSERT_NE(obj, nullptr);
  obj->setScale(Point3F(2.0f, 0.5f, 3.0f));

  struct Case {
    U32 mask;
    S32 bits;
  };
  // Scale: a flag and three raw floats; datablock: a flag and an id in 10 bits (3..1026).
  const Case cases[] = {{0, 2}, {GameBase::ScaleMask, 1 + 96 + 1}, {GameBase::DataBlockMask, 1 + 1 + 10},
                        {GameBase::ScaleMask | GameBase::DataBlockMask, 1 + 96 + 1 + 10}};
  for (const Case& c : cases) {
    InfiniteBitStream stream;
    obj->packUpdate(nullptr, c.mask, &stream);
    EXPECT_EQ(stream.getBitPosition(), c.bits) << c.mask;
  }

  InfiniteBitStream stream;
  obj->packUpdate(nullptr, GameBase::ScaleMask | GameBase::DataBlockMask, &stream);
  // Reading starts where writing did, so the position has to go back to 0 first.
  stream.setBitPosition(0);
  TestGameObject copy;   // unregistered: only stores what it reads
  copy.unpackUpdate(nullptr, &stream);
  EXPECT_EQ(copy.getScale(), Point3F(2.0f, 0.5f, 3.0f));
  // Only an id travels. It leads back to the same datablock because writer and reader share one
  // set of objects in this test.
  EXPECT_EQ(copy.getDataBlock(), data);
}

TEST_F(GameBaseTest, UnknownDataBlockIdEndsTheConnection) {
  GameConnection* con = new GameConnection;
  ASSERT_TRUE(con->registerObject());
  InfiniteBitStream stream;
  // These flags follow packUpdate's order: no scale, then a datablock id to come.
  stream.writeFlag(false);
  stream.writeFlag(true);
  // 1000 lies inside the range that can be packed, so it is read correctly and fails only at the
  // lookup, as no datablock has that id.
  stream.writeRangedU32(1000, DataBlockObjectIdFirst, DataBlockObjectIdLast);
  stream.setBitPosition(0);
  TestGameObject copy;
  copy.unpackUpdate(con, &stream);
  EXPECT_TRUE(con->hasError());
  EXPECT_STREQ(con->getLastError(), "Invalid packet GameBase::unpackUpdate()");
  // The failed lookup leaves the object without a datablock, and the error is reported on the
  // connection passed in.
  EXPECT_EQ(copy.getDataBlock(), nullptr);
}

}  // namespace
