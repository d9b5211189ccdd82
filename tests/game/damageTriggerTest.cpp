// The damage trigger: a player is hurt once per entry however long he stays, listed but unhurt
// for amounts of 0 or less, never announced with "onEnterTrigger", and let go by the tick or by
// his deletion with "onLeaveTrigger"; the player's contact search hands it the players touching it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/damageTrigger.h"
#include "game/player/playerFixture.h"
#include "game/player/playerWorld.h"
#include "game/processList.h"
#include "ts/tsShapeBuilder.h"

namespace {

// Sets up a cube-shaped trigger and walkers that tests put in or out of it by hand. Contacts are
// reported by calling onPlayerContact directly, so entry, damage and leaving can be checked
// without the player's own contact search.
class DamageTriggerTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // A body whose collision detail is its box, so the trigger's volume test sees it.
    addShape("spiky", [](TSShapeBuilder& b) {
      // Added first, so it has index 0, the parent both objects below name.
      b.addNode("Bip01", -1);
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
      b.addBoxMesh(b.addObject("col", 0), b.addDetail("Collision-1", -1), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
      b.addSequence("root", 1.0f, true);
    });
    // A maximum of 100 leaves room for the 14 points the longest test deals.
    data = makePlayerData("WalkerData", "shapeFile = \"shapes/spiky.sbt\"; maxDamage = 100;");
    ASSERT_NE(data, nullptr);
    Con::evaluate("datablock TriggerData(SpikesData) {};");
    // All three are defined so that a count of 0 means the trigger did not call, not that there
    // was nothing to call.
    for (const char* method : {"onEnterTrigger", "onLeaveTrigger", "onTickTrigger"})
      scripts.define("SpikesData", method);
    scripts.define("WalkerData", "onDamage");
  }
  // The volume is a cube with edges of 4 from the position, so x runs from 10 to 14 and y and z
  // from 0 to 4. The trigger is looked up by name, so a test must delete one before making the
  // next.
  DamageTrigger* makeSpikes(const char* fields) {
    Con::evaluate((std::string("new DamageTrigger(Spikes) { dataBlock = SpikesData; polyhedron = \"0 0 0 4 0 0 0 4 0 "
                               "0 0 4\"; position = \"10 0 0\"; ") +
                   fields + " };")
                      .c_str());
    DamageTrigger* trigger = nullptr;
    Sim::findObject("Spikes", trigger);
    return trigger;
  }
  // Returns null when the player could not be made. Placement comes after creation, and being
  // placed inside the volume does not by itself report a contact to the trigger.
  Player* makeWalker(const char* name, const Point3F& at) {
    Player* p = makePlayer(data, name);
    if (p) p->setPosition(at, Point3F(0, 0, 0));
    return p;
  }
  // Advances the server by one whole tick, in which the trigger checks whether its occupants are
  // still inside.
  static void tick() { gServerProcessList.advanceServerTime(ProcessList::TickMs); }

  PlayerData* data = nullptr;
};

TEST_F(DamageTriggerTest, APlayerIsHurtOncePerEntryHoweverLongHeStays) {
  DamageTrigger* spikes = makeSpikes("damageAmount = 7;");
  ASSERT_NE(spikes, nullptr);
  Player* walker = makeWalker("Walker", Point3F(12, 2, 0));
  ASSERT_NE(walker, nullptr);
  // Ground to stay on: without it the ticks would let him fall out of the volume.
  auto* floor = new WorldBlock;
  // The top of the box is at z = 0, the height the walker is placed at.
  floor->addBox(Box3F(-100, -100, -1, 100, 100, 0));
  ASSERT_TRUE(floor->registerObject());
  Sim::getRootGroup()->addObject(floor);
  // Each round reports a contact before the tick, as if he kept touching the trigger. Damage per
  // contact would come to 350 rather than 7.
  for (S32 move = 0; move < 50; move++) {
    spikes->onPlayerContact(walker);
    tick();
  }
  EXPECT_FLOAT_EQ(walker->getDamageLevel(), 7.0f);
  EXPECT_EQ(scripts.countOf("onDamage"), size_t(1));
  EXPECT_EQ(scripts.countOf("onEnterTrigger"), size_t(0));
  EXPECT_EQ(spikes->getNumTriggeringObjects(), 1u);

  // Out of the volume, the tick lets him go; back in, he is hurt again.
  walker->setPosition(Point3F(30, 2, 0), Point3F(0, 0, 0));
  // He is still listed here but stands at x = 30, so this contact must not keep him in when the
  // tick tests the volume.
  spikes->onPlayerContact(walker);
  tick();
  EXPECT_EQ(spikes->getNumTriggeringObjects(), 0u);
  // Asserted, not merely expected, because the next line indexes the first call.
  ASSERT_EQ(scripts.countOf("onLeaveTrigger"), size_t(1));
  EXPECT_EQ(scripts.callsTo("onLeaveTrigger")[0].args[2], walker->getIdString());
  walker->setPosition(Point3F(12, 2, 0), Point3F(0, 0, 0));
  spikes->onPlayerContact(walker);
  // A second contact with no tick between must add nothing: 7 + 7 is 14, where a third hit would
  // make 21.
  spikes->onPlayerContact(walker);
  EXPECT_FLOAT_EQ(walker->getDamageLevel(), 14.0f);
  EXPECT_EQ(scripts.countOf("onEnterTrigger"), size_t(0));
}

TEST_F(DamageTriggerTest, AmountsOfZeroOrLessListThePlayerWithoutHurtingHim) {
  // 0 is the boundary and -1 lies below it. Being listed does not depend on being hurt.
  for (const char* amount : {"0", "-1"}) {
    SCOPED_TRACE(amount);
    DamageTrigger* spikes = makeSpikes((std::string("damageAmount = ") + amount + ";").c_str());
    Player* walker = makeWalker("Walker", Point3F(12, 2, 0));
    spikes->onPlayerContact(walker);
    EXPECT_EQ(spikes->getNumTriggeringObjects(), 1u);
    EXPECT_EQ(walker->getDamageLevel(), 0.0f);
    EXPECT_EQ(scripts.countOf("onDamage"), size_t(0));
    // Both names are used again in the next round, so the old objects must go first.
    Con::evaluate("Spikes.delete(); Walker.delete();");
  }
}

TEST_F(DamageTriggerTest, APlayerOutsideIsNotTakenInAndADeletedOneLeavesWithTheCallback) {
  // No fields are given, so the amount is the default of 5.
  DamageTrigger* spikes = makeSpikes("");
  EXPECT_EQ(spikes->getDamageAmount(), 5.0f);
  Player* outside = makeWalker("Outside", Point3F(0, 0, 0));
  Player* inside = makeWalker("Inside", Point3F(11, 1, 0));
  // Outside stands at the origin, 10 units short of the volume along x. A reported contact is not
  // enough to be listed or hurt.
  spikes->onPlayerContact(outside);
  spikes->onPlayerContact(inside);
  EXPECT_EQ(outside->getDamageLevel(), 0.0f);
  EXPECT_FLOAT_EQ(inside->getDamageLevel(), 5.0f);
  ASSERT_EQ(spikes->getNumTriggeringObjects(), 1u);

  // Copied now, since the player is gone by the time the callback's argument is compared.
  const std::string id = inside->getIdString();
  Con::evaluate("Inside.delete();");
  // No tick has run since the deletion, so the deletion itself took him off the list.
  EXPECT_EQ(spikes->getNumTriggeringObjects(), 0u);
  ASSERT_EQ(scripts.countOf("onLeaveTrigger"), size_t(1));
  EXPECT_EQ(scripts.callsTo("onLeaveTrigger")[0].args[2], id);
}

TEST_F(DamageTriggerTest, DamageAmountFollowsTheTriggersFields) {
  DamageTrigger* spikes = makeSpikes("damageAmount = 2.5;");
  const AbstractClassRep::FieldList& fields = spikes->getFieldList();
  ASSERT_FALSE(fields.empty());
  // The trigger's own field comes last, after the inherited ones.
  EXPECT_STREQ(fields.back().pFieldname, "damageAmount");
  EXPECT_STREQ(Con::evaluate("return Spikes.damageAmount SPC Spikes.getClassName();"), "2.5 DamageTrigger");
}

// Here the contact comes from the player's own search rather than from a direct call to the
// trigger.
class DamageTriggerContactTest : public PlayerWorldTest {};

TEST_F(DamageTriggerContactTest, TheContactSearchHurtsATouchingPlayerOnceWithoutTheEntryCallback) {
  scripts.define("SpikesData", "onEnterTrigger");
  // The cube spans -2 to 2 in x and y and 0 to 4 in z, so a player at the origin, 0.5 up, is
  // inside.
  Con::evaluate(
      "datablock TriggerData(SpikesData) {};"
      "new DamageTrigger(Spikes) { dataBlock = SpikesData; position = \"-2 -2 0\"; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\";"
      " damageAmount = 3; };");
  DamageTrigger* spikes = nullptr;
  ASSERT_TRUE(Sim::findObject("Spikes", spikes));
  Player* p = placePlayer(makeWalkerData("ToughWalker", "maxDamage = 100;"), Point3F(0, 0, 0.5f));
  // The working set is refreshed before each search. Three searches deal 3 points in all, not 9.
  for (S32 move = 0; move < 3; move++) {
    bool run = false, jump = false;
    Point3F normal;
    p->updateWorkingCollisionSet();
    p->findInteraction(&run, &jump, &normal);
  }
  EXPECT_TRUE(spikes->isOccupant(p));
  EXPECT_FLOAT_EQ(p->getDamageLevel(), 3.0f);
  EXPECT_EQ(scripts.countOf("onEnterTrigger"), 0u);
}

}  // namespace
