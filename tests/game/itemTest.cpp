// Items: the datablock's fields and what of them reaches a client, the fall onto a floor and
// the rest counting, static, sticky and rotating items, and the script's don't-fly flag that
// holds an item in place on the server and on its ghost.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "game/item.h"
#include "sceneGraph/objectTypes.h"
#include "game/shapeBaseFixture.h"
#include "game/staticShape.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"
#include "ts/tsShapeBuilder.h"

// An item that keeps the mask of every update it packs.
class ItemProbe : public Item {
  typedef Item Parent;

 public:
  DECLARE_CONOBJECT(ItemProbe);
  // The mask is noted before the parent packs, so an empty list means that no update was packed at
  // all.
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override {
    packedMasks.push_back(mask);
    return Parent::packUpdate(conn, mask, stream);
  }
  std::vector<U32> packedMasks;
};
IMPLEMENT_CONOBJECT(ItemProbe);

namespace {

class ItemTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    addBoxShape("gem", Box3F(-0.25f, -0.25f, 0, 0.25f, 0.25f, 0.5f));
    // A floor whose top is z = 0, hit through its collision detail.
    addShape("floor", [](TSShapeBuilder& b) {
      // The same box is added twice, once to the drawn detail and once to a collision detail of
      // size -1.
      b.addNode("root", -1);
      const Box3F box(-50, -50, -1, 50, 50, 0);
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), box);
      b.addBoxMesh(b.addObject("col", 0), b.addDetail("Collision-1", -1), box);
    });
    // Gem is the ordinary item, with bounce and friction; Glue differs by being sticky. The onAdd
    // echo lets a test see which class the script created.
    Con::evaluate(
        "datablock ItemData(Gem) { shapeFile = \"shapes/gem.sbt\"; weaponType = \"Sword\";"
        "  pickUpName = \"a gem\"; elasticity = 0.3; friction = 0.5; };"
        "datablock ItemData(Glue) { shapeFile = \"shapes/gem.sbt\"; sticky = true; };"
        "datablock StaticShapeData(Floor) { shapeFile = \"shapes/floor.sbt\"; };"
        "function Gem::onAdd(%db, %obj) { echo(\"gem\" SPC %obj.getName() SPC %obj.getClassName()); }"
        "new StaticShape(Ground) { dataBlock = Floor; };");
    ASSERT_TRUE(Sim::findObject("Gem", gem));
  }

  // The fields are pasted in as script text, so each must end with its own semicolon. The new
  // object's id passes through $made; when the object is refused nothing is found and the result
  // is null.
  ItemProbe* make(const std::string& fields, const char* data = "Gem") {
    Con::evaluate(("$made = new ItemProbe() { dataBlock = " + std::string(data) + "; " + fields + " };").c_str());
    ItemProbe* item = nullptr;
    Sim::findObject(Con::getVariable("$made"), item);
    return item;
  }
  // Hides the parent's version, which casts to a different class. Null when the item has no ghost
  // or the ghost is not an ItemProbe.
  ItemProbe* ghostOf(Item* obj) const {
    const S32 index = server->getGhostIndex(obj);
    return index < 0 ? nullptr : dynamic_cast<ItemProbe*>(client->resolveGhost(index));
  }
  // Ticks the item directly, not through a process list, so a test knows exactly how many ticks it
  // has had.
  static void tick(Item* item, S32 n) {
    for (S32 i = 0; i < n; i++) item->processTick(nullptr);
  }
  // Ticks until the item rests; false when it never does.
  static bool tickToRest(Item* item) {
    // The limit of 1000 ticks turns an item that never settles into a failed check instead of an
    // endless loop.
    for (S32 i = 0; i < 1000 && !item->isAtRest(); i++) item->processTick(nullptr);
    return item->isAtRest();
  }
  // The arguments are pasted as script text: an empty string calls with none, and "1, 2" calls
  // with two.
  static void call(Item* item, const std::string& args) {
    Con::evaluate(("" + std::to_string(item->getId()) + ".SetDontFlyStatus(" + args + ");").c_str());
  }

  ItemData* gem = nullptr;
};

TEST_F(ItemTest, DatablockFieldsReadBackAndKeepTheirPlace) {
  EXPECT_STREQ(Con::evaluate("return Gem.weaponType;"), "Sword");
  EXPECT_STREQ(Con::evaluate("return Gem.pickUpName;"), "a gem");
  Con::evaluate("datablock ItemData(Plain) {};");
  EXPECT_STREQ(Con::evaluate("return Plain.pickUpName;"), "an item");
  EXPECT_STREQ(Con::evaluate("return Plain.weaponType;"), "");
  ItemData* plain = nullptr;
  ASSERT_TRUE(Sim::findObject("Plain", plain));
  EXPECT_EQ(plain->weaponType, StringTable->insert(""));

  // weaponType sits right after pickUpName and before friction.
  std::vector<std::string> names;
  // Group markers are entries in the same list, so they are left out before neighbouring positions
  // are compared.
  for (const auto& f : ItemData::getStaticClassRep()->getFieldList())
    if (!f.isGroupMarker()) names.push_back(f.pFieldname);
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  // A name that is not found gives the list's size. Once friction is known to be present, the two
  // checks below place the other names just before it, so they need no check of their own.
  ASSERT_LT(at("friction"), S64(names.size()));
  EXPECT_EQ(at("weaponType"), at("pickUpName") + 1);
  EXPECT_EQ(at("friction"), at("weaponType") + 1);
}

TEST_F(ItemTest, ClientCopyOfTheDatablockHasNoWeaponType) {
  InfiniteBitStream stream;
  gem->packData(&stream);
  // The sentinel reads back intact only if unpackData consumes exactly as many bits as packData
  // wrote.
  stream.write(U32(0xC0FFEE));
  stream.setBitPosition(0);
  ItemData copy;
  copy.unpackData(&stream);
  U32 sentinel = 0;
  stream.read(&sentinel);
  EXPECT_EQ(sentinel, 0xC0FFEEu);
  // Gem has "Sword" and "a gem", but the copy keeps its constructed values, so neither string
  // travels. Elasticity and friction do.
  EXPECT_EQ(copy.weaponType, StringTable->insert(""));
  EXPECT_STREQ(copy.pickUpName, "an item");
  EXPECT_FLOAT_EQ(copy.elasticity, 0.3f);
  EXPECT_FLOAT_EQ(copy.friction, 0.5f);
}

TEST_F(ItemTest, ScriptMakesAnItemWithItsTypeBitInTheScene) {
  Con::evaluate("new Item(Loot) { dataBlock = Gem; position = \"1 2 3\"; };");
  Item* item = nullptr;
  ASSERT_TRUE(Sim::findObject("Loot", item));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "gem Loot Item"));
  // An item carries its own type bit as well as the shape base one, so searches by either mask can
  // match it.
  EXPECT_EQ(item->getTypeMask() & 0x10000u, 0x10000u);
  EXPECT_NE(item->getTypeMask() & ShapeBaseObjectType, 0u);
  EXPECT_EQ(item->getContainer(), &gServerContainer);
  EXPECT_FALSE(item->getDontFly());
  // A shape datablock that is not an item's is refused.
  EXPECT_EQ(make("", "Floor"), nullptr);
}

TEST_F(ItemTest, DroppedItemFallsBouncesAndComesToRestOnTheFloor) {
  ItemProbe* item = make("position = \"0 0 3\";");
  ASSERT_NE(item, nullptr);
  tick(item, 5);
  EXPECT_LT(item->getPosition().z, 3.0f);
  EXPECT_LT(item->getVelocity().z, 0.0f);
  EXPECT_LT(item->getTickDelta().z, 0.0f);
  // It meets the floor and goes back up before it settles.
  bool bounced = false;
  // The loop of tickToRest written out, because the upward speed of a bounce has to be caught on
  // the tick where it happens. The height is checked on each tick too, so a brief dip through the
  // floor also fails.
  for (S32 i = 0; i < 1000 && !item->isAtRest(); i++) {
    item->processTick(nullptr);
    bounced = bounced || item->getVelocity().z > 0.0f;
    EXPECT_GE(item->getPosition().z, 0.0f);
  }
  EXPECT_TRUE(bounced);
  ASSERT_TRUE(item->isAtRest());
  EXPECT_NEAR(item->getPosition().z, 0.0f, 0.05f);
  EXPECT_GE(item->getPosition().z, 0.0f);
  // An exact comparison: coming to rest must clear the velocity, not merely leave it small.
  EXPECT_EQ(item->getVelocity(), Point3F(0, 0, 0));
}

TEST_F(ItemTest, RestingItemWakesOnItsSixtyFifthTickAndSendsItsPosition) {
  ItemProbe* item = make("position = \"0 0 1\";");
  ASSERT_NE(item, nullptr);
  startConnections();
  ASSERT_TRUE(tickToRest(item));
  // Sends what the fall left pending, so that the later check for an empty list sees only the
  // resting period.
  server->sendPacket();
  // After 64 ticks the counter stands at 64 and the item still rests with nothing to send. The
  // next tick wakes it, sets the counter back to 0 and marks one update.
  tick(item, 64);
  EXPECT_TRUE(item->isAtRest());
  EXPECT_EQ(item->getAtRestCounter(), 64u);
  item->packedMasks.clear();
  server->sendPacket();
  EXPECT_TRUE(item->packedMasks.empty());
  tick(item, 1);
  EXPECT_FALSE(item->isAtRest());
  EXPECT_EQ(item->getAtRestCounter(), 0u);
  server->sendPacket();
  ASSERT_EQ(item->packedMasks.size(), 1u);
  EXPECT_NE(item->packedMasks[0] & 0x10000000u, 0u);
}

TEST_F(ItemTest, StaticStickyAndHiddenItemsStayPut) {
  ItemProbe* fixed = make("position = \"0 0 4\"; static = true;");
  ASSERT_NE(fixed, nullptr);
  EXPECT_TRUE(fixed->isAtRest());
  // 200 ticks is well past the 64 after which an ordinary resting item wakes. The static item
  // neither wakes nor counts.
  tick(fixed, 200);
  EXPECT_EQ(fixed->getPosition(), Point3F(0, 0, 4));
  EXPECT_TRUE(fixed->isAtRest());
  EXPECT_EQ(fixed->getAtRestCounter(), 0u);

  ItemProbe* stuck = make("position = \"3 0 1\";", "Glue");
  ASSERT_NE(stuck, nullptr);
  ASSERT_TRUE(tickToRest(stuck));
  const Point3F where = stuck->getPosition();
  // Sticky items come to rest by falling like others, but then stay at rest beyond the usual
  // waking point.
  tick(stuck, 200);
  EXPECT_TRUE(stuck->isAtRest());
  EXPECT_EQ(stuck->getPosition(), where);

  ItemProbe* hidden = make("position = \"6 0 4\";");
  ASSERT_NE(hidden, nullptr);
  // Hiding suspends the fall without ending it: no movement in 20 ticks, then a drop within two
  // once shown again.
  hidden->setHidden(true);
  tick(hidden, 20);
  EXPECT_EQ(hidden->getPosition(), Point3F(6, 0, 4));
  hidden->setHidden(false);
  tick(hidden, 2);
  EXPECT_LT(hidden->getPosition().z, 4.0f);
}

// Every call pins the item, whatever its argument says.
TEST_F(ItemTest, DontFlyStatusHoldsTheItemWhateverTheArgument) {
  const char* args[] = {"0", "false", "1", "\"\"", "\"anything\""};
  for (const char* arg : args) {
    ItemProbe* item = make("position = \"0 0 5\";");
    ASSERT_NE(item, nullptr) << arg;
    // Three ticks give the item some falling speed, so the call has to stop a moving item.
    tick(item, 3);
    call(item, arg);
    EXPECT_TRUE(item->getDontFly()) << arg;
    const Point3F where = item->getPosition();
    // An impulse sideways and upwards must not shift a pinned item either.
    item->applyImpulse(where, VectorF(10, 0, 10));
    tick(item, 50);
    EXPECT_EQ(item->getPosition(), where) << arg;
    EXPECT_EQ(item->getTickDelta(), Point3F(0, 0, 0)) << arg;
    item->deleteObject();
  }
}

TEST_F(ItemTest, DontFlyStatusRefusesAnyOtherArgumentCount) {
  ItemProbe* item = make("position = \"0 0 5\";");
  ASSERT_NE(item, nullptr);
  // With no argument or two, the call only prints its usage line and leaves the flag unset, so the
  // item still falls afterwards.
  for (const char* args : {"", "1, 2"}) {
    clearLines();
    call(item, args);
    EXPECT_FALSE(item->getDontFly()) << args;
    EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: Return mAtRest")) << args;
  }
  tick(item, 3);
  EXPECT_LT(item->getPosition().z, 5.0f);
}

TEST_F(ItemTest, DontFlyItemKeepsCountingItsRestButDoesNotMove) {
  ItemProbe* item = make("position = \"0 0 1\";");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(tickToRest(item));
  call(item, "0");
  const Point3F where = item->getPosition();
  // The pinned item wakes on the same 65th tick as a free one. Thirty further ticks awake must
  // still leave it in place.
  tick(item, 64);
  EXPECT_TRUE(item->isAtRest());
  tick(item, 1);
  EXPECT_FALSE(item->isAtRest());
  tick(item, 30);
  EXPECT_EQ(item->getPosition(), where);
}

TEST_F(ItemTest, DontFlyReachesTheGhostWhichStandsStillToo) {
  ItemProbe* item = make("position = \"0 0 5\";");
  ASSERT_NE(item, nullptr);
  startConnections();
  tick(item, 3);
  server->sendPacket();
  ItemProbe* ghost = ghostOf(item);
  ASSERT_NE(ghost, nullptr);
  EXPECT_FALSE(ghost->getDontFly());
  // Unpinned, the ghost falls on its own between updates.
  const F32 ghostZ = ghost->getPosition().z;
  // Only the ghost is ticked and no packet is sent, so this movement is the client copy's own.
  tick(ghost, 2);
  EXPECT_LT(ghost->getPosition().z, ghostZ);

  call(item, "0");
  server->sendPacket();
  EXPECT_TRUE(ghost->getDontFly());
  // The ghost had fallen two ticks below the server's item, so matching positions show that the
  // update moved it back as well as pinning it.
  const Point3F serverAt = item->getPosition();
  EXPECT_EQ(ghost->getPosition(), serverAt);
  tick(item, 40);
  tick(ghost, 40);
  EXPECT_EQ(item->getPosition(), serverAt);
  EXPECT_EQ(ghost->getPosition(), serverAt);

}

TEST_F(ItemTest, GhostMadeAfterTheCallGetsTheFlagInItsFirstUpdate) {
  ItemProbe* item = make("position = \"9 0 5\";");
  ASSERT_NE(item, nullptr);
  // Pinned before any connection exists, so the flag cannot arrive as a later change; the first
  // update has to carry it.
  call(item, "1");
  startConnections();
  server->sendPacket();
  ItemProbe* ghost = ghostOf(item);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->getDontFly());
  tick(ghost, 10);
  EXPECT_EQ(ghost->getPosition(), Point3F(9, 0, 5));
}

// The flag travels only when it changed: two bits then, one presence bit otherwise.
TEST_F(ItemTest, DontFlyFlagIsWrittenAfterTheItemsOwnData) {
  ItemProbe* item = make("position = \"0 0 5\";");
  ASSERT_NE(item, nullptr);
  item->setDontFly();
  InfiniteBitStream changed, unchanged;
  // Neither mask asks for any of the item's other data, so that part is equally long in both
  // streams and the difference is the flag's value bit alone.
  item->packUpdate(nullptr, Item::DontFlyMask, &changed);
  item->packUpdate(nullptr, 0, &unchanged);
  EXPECT_EQ(changed.getBitPosition(), unchanged.getBitPosition() + 1);
  // The last two bits of the changed update: present, set.
  const U32 end = changed.getBitPosition();
  changed.setBitPosition(end - 2);
  EXPECT_TRUE(changed.readFlag());
  EXPECT_TRUE(changed.readFlag());
}

TEST_F(ItemTest, RotatingItemSpinsOnlyItsRenderTransformOnTheClient) {
  // A static item stays where it is, so any change in the render transform comes from the spin.
  ItemProbe* item = make("position = \"2 2 1\"; static = true; rotate = true;");
  ASSERT_NE(item, nullptr);
  startConnections();
  server->sendPacket();
  ItemProbe* ghost = ghostOf(item);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->isStatic());
  EXPECT_TRUE(ghost->isRotating());
  // A quarter of the three-second turn lays the X axis along Y.
  ghost->advanceTime(0.75f);
  VectorF x;
  // Column 0 is the X axis. 0.75 of 3 seconds is 90 degrees, so its x part is 0 and its y part 1
  // in size; the absolute value leaves the turning direction open.
  ghost->getRenderTransform().getColumn(0, &x);
  EXPECT_NEAR(x.x, 0.0f, 1e-4f);
  EXPECT_NEAR(mFabs(x.y), 1.0f, 1e-4f);
  // Three turns' worth brings it back round.
  ghost->advanceTime(8.25f);
  // 0.75 + 8.25 makes 9 seconds, three whole turns, so the axis points along x again.
  ghost->getRenderTransform().getColumn(0, &x);
  EXPECT_NEAR(x.x, 1.0f, 1e-4f);
  EXPECT_EQ(ghost->getRenderPosition(), Point3F(2, 2, 1));
  // The object's own transform, unlike the render transform, has not turned.
  ghost->getTransform().getColumn(0, &x);
  EXPECT_NEAR(x.x, 1.0f, 1e-6f);
  // The server's copy gets the same time step and must not turn even its render transform.
  item->advanceTime(0.75f);
  item->getRenderTransform().getColumn(0, &x);
  EXPECT_NEAR(x.x, 1.0f, 1e-6f);
  // Moved, the ghost keeps its spin: drawn at the new place, still a quarter turn round.
  ghost->advanceTime(0.75f);
  // The new transform has no rotation of its own, so the quarter turn seen afterwards can only be
  // the spin applied again on top of it.
  ghost->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(5, 5, 1)));
  EXPECT_EQ(ghost->getRenderPosition(), Point3F(5, 5, 1));
  ghost->getRenderTransform().getColumn(0, &x);
  EXPECT_NEAR(x.x, 0.0f, 1e-4f);
}

}  // namespace
