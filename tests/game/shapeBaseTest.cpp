// The shape object on the server: damage and replenish with their script callbacks, repair and
// energy, the per-tick visual states, fades, threads, sound slots and mounting.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "game/move.h"
#include "game/shapeBaseFixture.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// Each test makes a probe object from a small datablock script, sets its state through public
// calls, steps it with processTick and compares the stored values with worked numbers. Script
// callbacks go to a recorder, so tests can check their order, their arguments and that none was
// raised. A tick does not move the simulation clock, so a test of timed sound slots advances that
// clock itself. The smaller fixture near the end checks which object ticks after which, and which
// is sent first to a client.
class ShapeBaseObjectTest : public ShapeBaseTest {
 protected:
  // The names are defined as ShapeBaseData methods so the recorder sees them. Tests that expect no
  // call, or an exact total from scripts.calls(), depend on this list, so a newly tested callback
  // has to be added here as well.
  void SetUp() override {
    ShapeBaseTest::SetUp();
    for (const char* cb : {"onDamage", "onEnabled", "onDisabled", "onDestroyed", "onTrigger", "onEndSequence",
                           "onMount", "onUnmount"})
      scripts.define("ShapeBaseData", cb);
  }
  // A value-returning function cannot use gtest's ASSERT macros, so a datablock that could not be
  // made is reported with EXPECT and passed on as null. Callers must assert the pointer before
  // using it.
  ShapeBaseProbe* makeWithData(const char* dataName, const char* body) {
    ShapeBaseData* data = makeShapeData(dataName, body);
    EXPECT_NE(data, nullptr) << dataName;
    return data ? makeShape(data) : nullptr;
  }
  // Runs the object's tick directly, count times, with the same move for each. The default null
  // move stands for a tick without player input, which is a different case from a move with
  // nothing pressed.
  void ticks(ShapeBase* obj, S32 count, const Move* move = nullptr) {
    for (S32 i = 0; i < count; i++)
      obj->processTick(move);
  }
  // A datablock method's arguments after the datablock itself.
  static std::vector<std::string> argsAfterData(const ScriptRecorder::Call& call) {
    // The empty case is returned as it is, because begin() + 1 on an empty vector would be
    // undefined.
    return call.args.empty() ? call.args : std::vector<std::string>(call.args.begin() + 1, call.args.end());
  }
  // Index counts the calls to this one name, from 0. With too few calls the result is an empty
  // vector, so the comparison in the test fails instead of reading out of range.
  std::vector<std::string> argsOf(const char* name, size_t index = 0) {
    auto calls = scripts.callsTo(name);
    return index < calls.size() ? argsAfterData(calls[index]) : std::vector<std::string>{};
  }
};

TEST_F(ShapeBaseObjectTest, DamageLevelClampsAndReplenishLowersHeavyDamage) {
  ShapeBaseProbe* obj = makeWithData("HundredData", "maxDamage = 100;");
  ASSERT_NE(obj, nullptr);
  struct Case {
    bool replenish;
    F32 level;
    F32 stored;
  };
  // With maxDamage at 100, replenish mode keeps 79 but turns both 80 and 150 into 10, so the
  // threshold lies above 79 and no higher than 80. With the mode off, 150 is cut to 100 and -5 is
  // raised to 0.
  const Case cases[] = {{true, 79, 79}, {true, 80, 10}, {true, 150, 10}, {false, 150, 100}, {false, -5, 0}};
  for (const Case& c : cases) {
    // Every case starts from 50, so a result cannot be left over from the case before. The
    // previous replenish mode still applies here, but 50 is below its threshold and is stored
    // unchanged.
    obj->setDamageLevel(50);
    obj->setReplenishMode(c.replenish);
    obj->setDamageLevel(c.level);
    EXPECT_FLOAT_EQ(obj->getDamageLevel(), c.stored) << c.level << " replenish " << c.replenish;
  }
}

TEST_F(ShapeBaseObjectTest, DamageCallsOnDamageWithTheDeltaAndMarksTheGhost) {
  ShapeBaseProbe* obj = makeWithData("CrateData", "maxDamage = 10;");
  ASSERT_NE(obj, nullptr);
  obj->setDamageLevel(2.5f);
  obj->applyDamage(0.0f);    // ignored
  obj->applyDamage(-1.0f);   // ignored
  obj->applyDamage(1.25f);
  obj->setDamageLevel(3.75f);   // unchanged: no call
  auto calls = scripts.callsTo("onDamage");
  ASSERT_EQ(calls.size(), 2u);
  // The second argument is the change, not the new level: going from 0 to 2.5 reports 2.5, and
  // going from 2.5 to 3.75 reports 1.25. Both numbers are exact in binary, so comparing the
  // strings is reliable.
  EXPECT_EQ(argsAfterData(calls[0]), (std::vector<std::string>{obj->getIdString(), "2.5"}));
  EXPECT_EQ(argsAfterData(calls[1]), (std::vector<std::string>{obj->getIdString(), "1.25"}));
  EXPECT_FLOAT_EQ(obj->getDamagePercent(), 0.375f);
}

TEST_F(ShapeBaseObjectTest, InvincibleDataBlockKeepsItsDamage) {
  ShapeBaseProbe* obj = makeWithData("StoneData", "isInvincible = true; maxDamage = 10;");
  ASSERT_NE(obj, nullptr);
  obj->setDamageLevel(5);
  obj->applyDamage(3);
  // With a repair rate set, the ticks also go through the repair path, which must neither take the
  // level below 0 nor raise onDamage for an object that has no damage.
  obj->setRepairRate(1);
  ticks(obj, 3);
  EXPECT_FLOAT_EQ(obj->getDamageLevel(), 0.0f);
  EXPECT_EQ(scripts.countOf("onDamage"), 0u);
}

TEST_F(ShapeBaseObjectTest, RepairReserveDrainsAtTheDataBlocksRate) {
  ShapeBaseProbe* obj = makeWithData("RepairData", "maxDamage = 100; repairRate = 0.5;");
  ASSERT_NE(obj, nullptr);
  obj->setDamageLevel(20);
  obj->applyRepair(50);
  EXPECT_FLOAT_EQ(obj->getRepairReserve(), 20.0f);   // capped at the damage
  // Lowering the damage leaves the reserve at 20 until the next tick. That tick has to cut it to 2
  // before applying the rate; otherwise the reserve would read 19.5 instead of 1.5.
  obj->setDamageLevel(2);
  ticks(obj, 1);
  // The reserve is first cut to the damage, then both drop by the rate.
  EXPECT_FLOAT_EQ(obj->getDamageLevel(), 1.5f);
  EXPECT_FLOAT_EQ(obj->getRepairReserve(), 1.5f);
  // At 0.5 a tick, the remaining 1.5 takes exactly three ticks.
  ticks(obj, 3);
  EXPECT_FLOAT_EQ(obj->getDamageLevel(), 0.0f);
  EXPECT_FLOAT_EQ(obj->getRepairReserve(), 0.0f);
  // The record is cleared first because the repairs above changed the damage. What is left to
  // check is that a tick with no damage and an empty reserve stays silent.
  scripts.clear();
  ticks(obj, 1);
  EXPECT_EQ(scripts.countOf("onDamage"), 0u);

  // The repair rate runs every tick on its own; negative rates are none.
  obj->setDamageLevel(1);
  // The reserve is empty by now, so the drop comes from the repair rate alone: 1 - 2 * 0.25 = 0.5.
  obj->setRepairRate(0.25f);
  ticks(obj, 2);
  EXPECT_FLOAT_EQ(obj->getDamageLevel(), 0.5f);
  obj->setRepairRate(-3);
  EXPECT_FLOAT_EQ(obj->getRepairRate(), 0.0f);
}

TEST_F(ShapeBaseObjectTest, DamageStatesRaiseTheirCallbacksWithTheStateLeft) {
  ShapeBaseProbe* obj = makeWithData("StateData", "maxEnergy = 10;");
  ASSERT_NE(obj, nullptr);
  const std::string id = obj->getIdString();
  // Some energy is given first, so that the 0 read further down shows that being destroyed empties
  // it.
  obj->setEnergyLevel(5);
  obj->setDamageState(ShapeBase::Destroyed);
  // Straight to "Destroyed": "onDisabled" first, both told "Enabled".
  ASSERT_EQ(scripts.calls().size(), 2u);
  EXPECT_EQ(scripts.calls()[0].name, "onDisabled");
  EXPECT_EQ(argsAfterData(scripts.calls()[0]), (std::vector<std::string>{id, "Enabled"}));
  EXPECT_EQ(scripts.calls()[1].name, "onDestroyed");
  EXPECT_EQ(argsAfterData(scripts.calls()[1]), (std::vector<std::string>{id, "Enabled"}));
  EXPECT_FLOAT_EQ(obj->getEnergyLevel(), 0.0f);
  EXPECT_STREQ(obj->getDamageStateName(), "Destroyed");

  // The string form ignores case, as "disabled" and "ENABLED" show, and its result tells whether
  // the name was known. An unknown name such as "Broken" leaves the current state alone.
  scripts.clear();
  EXPECT_TRUE(obj->setDamageState("disabled"));   // from Destroyed: no callback
  EXPECT_EQ(scripts.calls().size(), 0u);
  EXPECT_TRUE(obj->setDamageState("ENABLED"));
  // The argument is the state just left, "Disabled", and not the "Destroyed" that came before it.
  EXPECT_EQ(argsOf("onEnabled"), (std::vector<std::string>{id, "Disabled"}));
  EXPECT_FALSE(obj->setDamageState("Broken"));
  EXPECT_EQ(obj->getDamageState(), ShapeBase::Enabled);
  obj->setDamageState(ShapeBase::Enabled);   // same state: nothing
  // The single call is the onEnabled from above; neither the unknown name nor the repeated state
  // has added another.
  EXPECT_EQ(scripts.calls().size(), 1u);
}

TEST_F(ShapeBaseObjectTest, EnergyRechargesOnlyWhenEnabledAndInheritsFromTheMount) {
  ShapeBaseProbe* car = makeWithData("CarData", "maxEnergy = 10;");
  ShapeBaseProbe* gun = makeWithData("GunData", "maxEnergy = 5; inheritEnergyFromMount = true;");
  ASSERT_TRUE(car && gun);
  car->setRechargeRate(4);
  ticks(car, 2);
  EXPECT_FLOAT_EQ(car->getEnergyLevel(), 8.0f);
  // The recharge is capped: 8 + 4 would be 12, but maxEnergy is 10.
  ticks(car, 1);
  EXPECT_FLOAT_EQ(car->getEnergyLevel(), 10.0f);
  EXPECT_FLOAT_EQ(car->getEnergyPercent(), 1.0f);

  // Unmounted, an inheriting object has none and cannot be given any.
  gun->setEnergyLevel(3);
  EXPECT_FLOAT_EQ(gun->getEnergyLevel(), 0.0f);
  EXPECT_FLOAT_EQ(gun->getEnergyPercent(), 0.0f);
  ASSERT_TRUE(car->mountObject(gun, 0));
  // Once mounted, the gun reads and writes the car's energy, and its own maxEnergy of 5 plays no
  // part. It shows 10 here, and a level of 4 further down makes 4 / 10 = 0.4, not 4 / 5.
  EXPECT_FLOAT_EQ(gun->getEnergyLevel(), 10.0f);
  gun->setEnergyLevel(4);
  EXPECT_FLOAT_EQ(car->getEnergyLevel(), 4.0f);
  EXPECT_FLOAT_EQ(gun->getEnergyPercent(), 0.4f);

  // While the car is disabled its energy reads 0, cannot be set, and does not grow on a tick
  // although the recharge rate of 4 is still in place.
  car->setDamageState(ShapeBase::Disabled);
  car->setEnergyLevel(6);
  EXPECT_FLOAT_EQ(car->getEnergyLevel(), 0.0f);
  ticks(car, 1);
  EXPECT_FLOAT_EQ(car->getEnergyLevel(), 0.0f);
}

TEST_F(ShapeBaseObjectTest, DamageFlashAndWhiteOutFadePerTick) {
  ShapeBaseProbe* obj = makeWithData("FlashData", "");
  ASSERT_NE(obj, nullptr);
  obj->setDamageFlash(0.5f);
  // White-out has an upper limit of 1.5, so 3 is stored as 1.5.
  obj->setWhiteOut(3.0f);
  EXPECT_FLOAT_EQ(obj->getWhiteOut(), 1.5f);
  obj->setWhiteOut(0.0f);
  // 0.5 / 0.007 rounded up.
  ticks(obj, 71);
  // After 71 ticks 0.5 - 71 * 0.007 leaves about 0.003. The next tick would go below zero and is
  // stopped at exactly 0.
  EXPECT_GT(obj->getDamageFlash(), 0.0f);
  ticks(obj, 1);
  EXPECT_FLOAT_EQ(obj->getDamageFlash(), 0.0f);
  obj->setDamageFlash(-1);
  EXPECT_FLOAT_EQ(obj->getDamageFlash(), 0.0f);

  // The decreases are console variables.
  EXPECT_STREQ(Con::evaluate("return $SB::WODec SPC $pref::environmentMaps;"), "0.007 1");
  // New values take effect on the next tick without remaking the object. This has to come after
  // the checks above, which count on the default step. Two ticks then give 1 - 2 * 0.25 = 0.5 and
  // 1.25 - 2 * 0.5 = 0.25, and a third takes the white-out to 0 rather than -0.25.
  Con::evaluate("$SB::DFDec = 0.25; $SB::WODec = 0.5;");
  obj->setDamageFlash(1.0f);
  obj->setWhiteOut(1.25f);
  ticks(obj, 2);
  EXPECT_FLOAT_EQ(obj->getDamageFlash(), 0.5f);
  EXPECT_FLOAT_EQ(obj->getWhiteOut(), 0.25f);
  ticks(obj, 1);
  EXPECT_FLOAT_EQ(obj->getWhiteOut(), 0.0f);
}

TEST_F(ShapeBaseObjectTest, ServerFadeEndsAfterDelayPlusTime) {
  ShapeBaseProbe* obj = makeWithData("FadeData", "");
  ASSERT_NE(obj, nullptr);
  obj->startFade(1.0f, 0.5f, true);
  EXPECT_FLOAT_EQ(obj->getFadeVal(), 1.0f);
  // 1.5 s is 46.875 ticks: still fading after 46, done after 47.
  ticks(obj, 46);
  // A tick is 32 ms, so 46 ticks make 1.472 s and 47 make 1.504 s, just past the 1.5 s that the
  // two times add up to.
  EXPECT_TRUE(obj->isFading());
  ticks(obj, 1);
  EXPECT_FALSE(obj->isFading());
  EXPECT_FLOAT_EQ(obj->getFadeVal(), 0.0f);

  // Negative times count as none, yet the fade is still finished by a tick and not by the call.
  // The value therefore stays at 0 until the next tick sets it to 1.
  obj->startFade(-2.0f, -1.0f, false);
  EXPECT_FLOAT_EQ(obj->getFadeVal(), 0.0f);
  ticks(obj, 1);
  EXPECT_FLOAT_EQ(obj->getFadeVal(), 1.0f);
}

TEST_F(ShapeBaseObjectTest, TriggerChangesReachTheScriptInOrder) {
  ShapeBaseProbe* obj = makeWithData("ButtonData", "");
  ASSERT_NE(obj, nullptr);
  Move move;
  move.trigger[0] = true;
  move.trigger[7] = true;
  ticks(obj, 2, &move);   // the second tick changes nothing
  move.trigger[0] = false;
  ticks(obj, 1, &move);
  // Trigger 7 is still down from the last move. If a null move were read as everything released, a
  // fourth call would be recorded.
  ticks(obj, 1);   // without a move the triggers are not looked at
  auto calls = scripts.callsTo("onTrigger");
  // Two presses and one release make three calls. Changes within one tick are reported in rising
  // trigger order, so 0 comes before 7.
  ASSERT_EQ(calls.size(), 3u);
  const std::string id = obj->getIdString();
  EXPECT_EQ(argsAfterData(calls[0]), (std::vector<std::string>{id, "0", "1"}));
  EXPECT_EQ(argsAfterData(calls[1]), (std::vector<std::string>{id, "7", "1"}));
  EXPECT_EQ(argsAfterData(calls[2]), (std::vector<std::string>{id, "0", "0"}));
}

TEST_F(ShapeBaseObjectTest, ZeroDamageVectorAndMissingNodesGiveSafeValues) {
  addShape("hand", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addNode("hand", root, Point3F(0, 1, 0));
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
  });
  ShapeBaseProbe* obj = makeWithData("SafeData", "shapeFile = \"shapes/hand.sbt\";");
  ASSERT_NE(obj, nullptr);
  // A zero vector has no direction to normalize, so straight up is stored instead. The next
  // vector, (0, 3, 4), has length 5, which makes y 3 / 5 = 0.6.
  obj->setDamageDir(Point3F(0, 0, 0));
  EXPECT_EQ(obj->getDamageDir(), Point3F(0, 0, 1));
  obj->setDamageDir(Point3F(0, 3, 4));
  EXPECT_FLOAT_EQ(obj->getDamageDir().y, 0.6f);

  MatrixF placed;
  placed.setPosition(Point3F(5, 6, 7));
  obj->setTransform(placed);
  obj->setScale(Point3F(2, 2, 2));
  obj->getShapeInstance()->animate();
  MatrixF mat;
  // An unknown node name gives the identity matrix, not the object's own transform, even though
  // the object stands at (5, 6, 7).
  obj->getNodeWorldTransform("nosuch", &mat);
  EXPECT_TRUE(mat.isIdentity());
  // The node's offset is scaled with the object, then placed by its transform.
  obj->getNodeWorldTransform("HAND", &mat);
  // The lookup ignores case. The node's offset (0, 1, 0) becomes (0, 2, 0) at scale 2, and adding
  // (5, 6, 7) gives (5, 8, 7).
  EXPECT_EQ(mat.getPosition(), Point3F(5, 8, 7));
}

TEST_F(ShapeBaseObjectTest, ThreadSequencesAreCheckedAndEndOnce) {
  addShape("anim", [](TSShapeBuilder& b) {
    b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
    // The sequences are numbered in the order they are added, so "open" is 0 and "spin" is 1. At
    // 0.064 s, "open" lasts two ticks of 32 ms.
    b.addSequence("open", 0.064f, false);
    b.addSequence("spin", 1, true);
  });
  ShapeBaseProbe* bare = makeWithData("BareData", "");
  ShapeBaseProbe* obj = makeWithData("AnimData", "shapeFile = \"shapes/anim.sbt\";");
  ASSERT_TRUE(bare && obj);

  // Without a shape the index is only bounded by what six bits carry.
  EXPECT_TRUE(bare->setThreadSequence(0, 62));
  EXPECT_FALSE(bare->setThreadSequence(1, 63));
  // A refused index leaves the thread as it was, with -1 for no sequence.
  EXPECT_EQ(bare->getThread(1)->sequence, -1);
  // With one, by its sequences; slots by four.
  EXPECT_FALSE(obj->setThreadSequence(0, 2));
  EXPECT_FALSE(obj->setThreadSequence(4, 0));
  EXPECT_FALSE(obj->playThread(1));   // never had a sequence
  EXPECT_FALSE(obj->stopThread(9));

  ASSERT_TRUE(obj->setThreadSequence(0, 0));
  // Five ticks run well past the two that the sequence needs. The exact count of 1 shows that a
  // thread resting at its end does not report it again on later ticks.
  ticks(obj, 5);
  ASSERT_EQ(scripts.countOf("onEndSequence"), 1u);
  EXPECT_EQ(argsOf("onEndSequence"), (std::vector<std::string>{obj->getIdString(), "0"}));
  EXPECT_TRUE(obj->getThread(0)->atEnd);
  EXPECT_FLOAT_EQ(obj->getShapeInstance()->getPos(obj->getThread(0)->thread), 1.0f);

  // Backward from the end: one more callback at position 0.
  EXPECT_TRUE(obj->setThreadDir(0, false));
  ticks(obj, 5);
  EXPECT_EQ(scripts.countOf("onEndSequence"), 2u);
  EXPECT_FLOAT_EQ(obj->getShapeInstance()->getPos(obj->getThread(0)->thread), 0.0f);

  // A cyclic sequence never ends.
  ASSERT_TRUE(obj->setThreadSequence(1, 1));
  // A hundred ticks are 3.2 s, or three full turns of the one-second sequence. The total stays at
  // 2, so thread 0, resting at its start, is silent too.
  ticks(obj, 100);
  EXPECT_EQ(scripts.countOf("onEndSequence"), 2u);
  // Pausing a paused thread is refused, while stopping it and then playing it again are both
  // accepted.
  EXPECT_TRUE(obj->pauseThread(1));
  EXPECT_FALSE(obj->pauseThread(1));
  EXPECT_TRUE(obj->stopThread(1));
  EXPECT_TRUE(obj->playThread(1));
}

TEST_F(ShapeBaseObjectTest, AThreadEndsByItsPositionWhateverItsState) {
  addShape("lid", [](TSShapeBuilder& b) {
    b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
    b.addSequence("open", 0.064f, false);
  });
  ShapeBaseProbe* obj = makeWithData("LidData", "shapeFile = \"shapes/lid.sbt\";");
  ASSERT_NE(obj, nullptr);
  struct Case {
    const char* name;
    bool pause;        // paused rather than stopped
    bool backward;
    U32 ends;          // "onEndSequence" calls over the ticks
  };
  const Case cases[] = {
      {"stopped, forward", false, false, 0},   // held at 0, short of its end
      {"stopped, backward", false, true, 1},   // already at its end, 0
      {"paused, backward", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripts.clear();
    ASSERT_TRUE(obj->setThreadSequence(0, 0));
    // The thread is held before a tick can move it, so its position is still 0. That is short of
    // the end when running forward but is itself the end when running backward.
    ASSERT_TRUE(c.pause ? obj->pauseThread(0) : obj->stopThread(0));
    if (c.backward) {
      ASSERT_TRUE(obj->setThreadDir(0, false));
    }
    ticks(obj, 3);
    EXPECT_EQ(scripts.countOf("onEndSequence"), c.ends);
    EXPECT_EQ(obj->getThread(0)->atEnd, c.ends == 1);
    // Turns the thread forward again, so that the next case does not inherit this one's direction.
    ASSERT_TRUE(obj->setThreadDir(0, true));
  }
}

TEST_F(ShapeBaseObjectTest, OneShotSoundsLetTheirSlotGoAfterHalfASecond) {
  Con::evaluate(
      "datablock SFXDescription(OnceDesc) { isLooping = false; };"
      "datablock SFXDescription(LoopDesc) { isLooping = true; };"
      "datablock SFXProfile(Bang) { filename = \"bang.wav\"; description = OnceDesc; };"
      "datablock SFXProfile(Hum) { filename = \"hum.wav\"; description = LoopDesc; };");
  SFXProfile* bang = nullptr;
  SFXProfile* hum = nullptr;
  ASSERT_TRUE(Sim::findObject("Bang", bang) && Sim::findObject("Hum", hum));
  ShapeBaseProbe* obj = makeWithData("SoundData", "");
  ASSERT_NE(obj, nullptr);
  // There are four sound slots, so 4 is one too many. A missing profile is refused as well.
  EXPECT_FALSE(obj->playAudio(4, bang));
  EXPECT_FALSE(obj->playAudio(0, nullptr));
  ASSERT_TRUE(obj->playAudio(0, bang));
  ASSERT_TRUE(obj->playAudio(2, hum));
  // The timeout is a moment on the simulation clock, which still stands at 0 here, so it equals
  // SoundTimeout. A looping sound gets 0, meaning that it does not run out.
  EXPECT_EQ(obj->getSound(0)->timeout, ShapeBase::SoundTimeout);
  EXPECT_EQ(obj->getSound(2)->timeout, 0u);

  Sim::advanceTime(500);
  ticks(obj, 1);
  EXPECT_TRUE(obj->getSound(0)->play);   // not yet in the past
  Sim::advanceTime(1);
  ticks(obj, 1);
  EXPECT_FALSE(obj->getSound(0)->play);
  Sim::advanceTime(10000);
  ticks(obj, 1);
  // Ten seconds later the looping sound is still playing; it has to be stopped by a call.
  EXPECT_TRUE(obj->getSound(2)->play);
  EXPECT_TRUE(obj->stopAudio(2));
  EXPECT_FALSE(obj->getSound(2)->play);
}

TEST_F(ShapeBaseObjectTest, MountingKeepsANewestFirstListAndRefusesCycles) {
  ShapeBaseProbe* car = makeWithData("VehicleData", "");
  ShapeBaseProbe* a = makeShape(car->getShapeData());
  ShapeBaseProbe* b = makeShape(car->getShapeData());
  ShapeBaseProbe* truck = makeShape(car->getShapeData());
  ASSERT_TRUE(a && b && truck);

  EXPECT_TRUE(car->mountObject(a, 1));
  EXPECT_TRUE(car->mountObject(b, 40));
  // Index 0 is the last object mounted, so b comes before a although a was there first.
  EXPECT_EQ(car->getMountedObject(0), b);
  EXPECT_EQ(car->getMountedObject(1), a);
  EXPECT_EQ(car->getMountedObjectCount(), 2);
  // Node 40 is out of range and is stored as 0, but onMount is still given the 40 that was asked
  // for.
  EXPECT_EQ(b->getMountNode(), 0);
  EXPECT_EQ(argsOf("onMount", 1), (std::vector<std::string>{b->getIdString(), car->getIdString(), "40"}));
  EXPECT_EQ(b->getProcessAfter(), car);

  // Onto itself or onto its own rider: found, refused, nothing changes.
  scripts.clear();
  EXPECT_TRUE(a->mountObject(a, 0));
  // The car already carries a, so putting the car on a would close a loop. The true result says
  // that the objects were found, not that anything was mounted.
  EXPECT_TRUE(a->mountObject(car, 0));
  EXPECT_EQ(car->getObjectMount(), nullptr);
  EXPECT_EQ(a->getObjectMount(), car);
  EXPECT_TRUE(scripts.calls().empty());

  // Moving to another mount gets off the old one first.
  EXPECT_TRUE(truck->mountObject(a, 3));
  ASSERT_EQ(scripts.calls().size(), 2u);
  EXPECT_EQ(scripts.calls()[0].name, "onUnmount");
  // onUnmount names the rider, the mount it leaves and the node it had there, which is still 1
  // although the rider is on its way to node 3 of the truck.
  EXPECT_EQ(argsAfterData(scripts.calls()[0]), (std::vector<std::string>{a->getIdString(), car->getIdString(), "1"}));
  EXPECT_EQ(scripts.calls()[1].name, "onMount");
  EXPECT_EQ(car->getMountedObjectCount(), 1);
  EXPECT_FALSE(car->unmountObject(a));

  // Deleting the mount drops its riders.
  car->deleteObject();
  EXPECT_EQ(b->getObjectMount(), nullptr);
  EXPECT_EQ(b->getProcessAfter(), nullptr);
  // The link is also cleared from the other side: deleting a rider takes it out of its mount's
  // list.
  a->deleteObject();
  EXPECT_EQ(truck->getMountedObjectCount(), 0);
}

TEST_F(ShapeBaseObjectTest, NewDataBlockResetsDamageEnergyAndCameraFov) {
  addBoxShape("crate", Box3F(-1, -2, 0, 1, 2, 3));
  ShapeBaseData* first = makeShapeData("FirstData", "maxDamage = 10; maxEnergy = 10; cameraDefaultFov = 70;");
  ShapeBaseData* second = makeShapeData("SecondData", "shapeFile = \"shapes/crate.sbt\"; drag = 0.5;");
  ASSERT_TRUE(first && second);
  ShapeBaseProbe* obj = makeShape(first);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->getTypeMask() & 0x1000u, 0x1000u);
  EXPECT_FLOAT_EQ(obj->getCameraFov(), 70.0f);
  // Damage, energy and state are all moved away from their starting values, so that the reset
  // below can be seen.
  obj->setDamageLevel(4);
  obj->setEnergyLevel(6);
  obj->setDamageState(ShapeBase::Disabled);
  ASSERT_TRUE(obj->setDataBlock(second));
  EXPECT_FLOAT_EQ(obj->getDamageLevel(), 0.0f);
  EXPECT_FLOAT_EQ(obj->getEnergyLevel(), 0.0f);
  EXPECT_EQ(obj->getDamageState(), ShapeBase::Enabled);
  // SecondData sets no cameraDefaultFov, so the field of view goes from FirstData's 70 to the
  // default of 90.
  EXPECT_FLOAT_EQ(obj->getCameraFov(), 90.0f);
  ASSERT_NE(obj->getShapeInstance(), nullptr);
  EXPECT_EQ(obj->getObjBox().maxExtents, Point3F(1, 2, 3));
  // A datablock of another kind is refused.
  GameBaseData* plain = makeData("PlainGameData");
  EXPECT_FALSE(obj->setDataBlock(plain));
}

}  // namespace

namespace {

// Callbacks are not defined here, since these tests look at tick order and update priority alone.
class ShapeBaseControlTest : public ShapeBaseTest {};

TEST_F(ShapeBaseControlTest, ControllingObjectTakesOverTheTickAndGivesItBack) {
  ShapeBaseData* data = makeShapeData("RideData", "");
  ASSERT_NE(data, nullptr);
  ShapeBaseProbe* vehicle = makeShape(data);
  ShapeBaseProbe* driver = makeShape(data);
  ASSERT_TRUE(vehicle && driver);
  // The controller now drives the vehicle's tick, so the vehicle stops ticking by itself and is
  // ordered after the driver. A rider normally ticks after its mount; if that held here too, each
  // would be waiting for the other.
  vehicle->setControllingObject(driver);
  EXPECT_FALSE(vehicle->isProcessingTick());
  EXPECT_EQ(vehicle->getProcessAfter(), driver);
  // The driver gets in: it does not wait for what it drives.
  ASSERT_TRUE(vehicle->mountObject(driver, 0));
  EXPECT_EQ(driver->getProcessAfter(), nullptr);

  vehicle->setControllingObject(nullptr);
  EXPECT_TRUE(vehicle->isProcessingTick());
  EXPECT_EQ(vehicle->getProcessAfter(), nullptr);
  // Still riding, the old driver now ticks after the vehicle.
  EXPECT_EQ(driver->getProcessAfter(), vehicle);
}

TEST_F(ShapeBaseControlTest, CameraAndItsMountGoFirstInUpdates) {
  ShapeBaseData* data = makeShapeData("CamData", "");
  ASSERT_NE(data, nullptr);
  ShapeBaseProbe* car = makeShape(data);
  ShapeBaseProbe* rider = makeShape(data);
  ShapeBaseProbe* other = makeShape(data);
  ASSERT_TRUE(car && rider && other);
  ASSERT_TRUE(car->mountObject(rider, 0));
  CameraScopeQuery query;
  query.camera = rider;
  // The camera object and the one it rides on both get 10, well ahead of the 1.5 of an unrelated
  // object with the same arguments.
  EXPECT_FLOAT_EQ(rider->getUpdatePriority(&query, 0, 3), 10.0f);
  EXPECT_FLOAT_EQ(car->getUpdatePriority(&query, 0, 3), 10.0f);
  EXPECT_FLOAT_EQ(other->getUpdatePriority(&query, 0, 3), 1.5f);
  // The preference runs from rider to mount and not back: with the camera on the car, its rider is
  // an ordinary object again.
  query.camera = car;
  EXPECT_FLOAT_EQ(rider->getUpdatePriority(&query, 0, 3), 1.5f);
}

}  // namespace
