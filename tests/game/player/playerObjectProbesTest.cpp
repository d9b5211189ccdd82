// The hero's object probes and the climb time-out in the contact search, the console mirrors left
// by another player's search, and the GetFrontObject and ResetPlatforms methods.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/playerWorld.h"
#include "game/player/sceneryFixture.h"
#include "game/tsStatic.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"

// An enemy for these tests: a player carrying the AI type bit.
class ProbeEnemy : public Player {
  // The console object macros look up the base class through the name Parent, so this typedef has
  // to name Player.
  typedef Player Parent;

 public:
  // The bit is added to the type mask Player has already built, and in the constructor, so it is
  // in place before a test registers the object.
  ProbeEnemy() { mTypeMask |= AIObjectType; }
  DECLARE_CONOBJECT(ProbeEnemy);
};
IMPLEMENT_CONOBJECT(ProbeEnemy);

namespace {

// Supplies three shapes and helpers for the hero's five movement flags. Each test places its own
// objects, runs a contact search, then reads the recorded script calls and the state shared
// through Player's static accessors.
class ObjectProbesTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    addSceneryShape("crate", Box3F(-0.5f, -0.5f, 0, 0.5f, 0.5f, 1));
    // Reaching below its origin, so that rays from below meet it before they end.
    addSceneryShape("ladder", Box3F(-0.5f, -0.1f, -0.5f, 0.5f, 0.1f, 4), Box3F(-0.5f, -0.1f, -0.5f, 0.5f, 0.1f, 4),
                    true, Point3F(0, -0.5f, 0), Point3F(0, -0.5f, 4));
    addSceneryShape("floor", Box3F(-20, -20, -1, 20, 20, 0));
  }
  // A TSStatic floor whose top is at z = 0: a contact that is no scenery.
  void addFloor() {
    Con::evaluate("new TSStatic(Floor) { shapeName = \"shapes/floor.sbt\"; };");
    ASSERT_TRUE(Sim::findObject("Floor"));
    server->sendPacket();
  }
  // Clears all five flags before setting the chosen one, so at most one is on afterwards. A null
  // member pointer leaves them all off.
  void setFlag(bool Player::PlayerMovementFlags::*flag) {
    Player::PlayerMovementFlags& f = hero->movementFlags();
    f.onLadder = f.onPipe = f.onPlank = f.onLedge = f.onRope = false;
    if (flag)
      f.*flag = true;
  }
  bool anyFlag() {
    const Player::PlayerMovementFlags& f = hero->movementFlags();
    return f.onLadder || f.onPipe || f.onPlank || f.onLedge || f.onRope;
  }
};

// The limit is strict: 500 ms after the last climbable contact the climb goes on, at 501 ms it
// ends. With jump held it ends even at 0 ms.
TEST_F(ObjectProbesTest, TimeOutEndsAClimbAfter500msOrAtOnceWithJumpHeld) {
  addFloor();
  struct Row {
    SimTime elapsed;
    bool jumpHeld;
    bool ends;
  } rows[] = {{500, false, false}, {501, false, true}, {500, true, true}, {501, true, true}, {0, true, true}};
  // Each row starts 1000 ms after the previous one, more than the longest wait of 501 ms, so the
  // clock never has to run backwards: row one ends at 2500, row two starts at 3000 and ends at
  // 3501.
  SimTime now = 1000;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.elapsed << " ms, jump " << r.jumpHeld);
    stand(Point3F(0, 0, 0));
    setFlag(&Player::PlayerMovementFlags::onLadder);
    hero->setJumpHeld(r.jumpHeld);
    // Forward and backward are set to 1.0, unlike the run speeds of 2.62 and 4.0 that stepping off
    // a plank restores, so such a restore would show in the checks below.
    data->maxForwardSpeed = data->maxBackwardSpeed = 1.0f;
    data->maxSideSpeed = 3.5f;
    now += 1000;
    Player::interaction().lastClimbableContactTime = now;
    Sim::advanceToTime(now + r.elapsed);
    search();
    EXPECT_EQ(anyFlag(), !r.ends);
    EXPECT_EQ(scripts.countOf("onEndClimb"), r.ends ? 1u : 0u);
    if (r.ends) {
      EXPECT_EQ(scripts.callsTo("onEndClimb")[0].args,
                (std::vector<std::string>{data->getIdString(), hero->getIdString()}));
    }
    // The time-out leaves the slow speeds to the scripts.
    EXPECT_EQ(data->maxForwardSpeed, 1.0f);
    EXPECT_EQ(data->maxBackwardSpeed, 1.0f);
    EXPECT_EQ(data->maxSideSpeed, 3.5f);
    EXPECT_FALSE(Player::variables().platformObj);
  }
  // Nothing set: no time-out, whatever the clock says.
  stand(Point3F(0, 0, 0));
  setFlag(nullptr);
  // Held jump is the quickest way to end a climb, so a silent search here shows that a set flag is
  // needed first.
  hero->setJumpHeld(true);
  search();
  EXPECT_EQ(scripts.countOf("onEndClimb"), 0u);
}

// The movement flags belong to one player, while the mirrors in Player::variables() are shared. A
// search by a player with no flags set therefore wipes what the hero's search wrote, though his
// own onRope stays true.
TEST_F(ObjectProbesTest, AnEnemySearchingAfterTheHeroClearsTheMirrors) {
  addFloor();
  Player::Variables& v = Player::variables();
  stand(Point3F(0, 0, 0));
  // An enemy on the same floor, searching after the hero, writes all three false.
  setFlag(&Player::PlayerMovementFlags::onLadder);
  search();
  ASSERT_TRUE(v.specialMoves);
  PlayerData* enemyData = makePlayerData("GruntData", "shapeFile = \"shapes/hero.sbt\";");
  Player* enemy = registerInRoot(new ProbeEnemy, enemyData, "Grunt");
  ASSERT_NE(enemy, nullptr);
  enemy->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(5, 5, 0)));
  setFlag(&Player::PlayerMovementFlags::onRope);
  search();
  ASSERT_TRUE(v.specialRopeWalk);
  search(enemy);
  EXPECT_FALSE(v.specialMoves);
  EXPECT_FALSE(v.ledgeMoves);
  EXPECT_FALSE(v.specialRopeWalk);
  EXPECT_TRUE(hero->movementFlags().onRope);
}

// The interactive and platform probes answer separately, so an interactive crate ahead still gives
// noplatform, while a platform object gives platformobj in its place. Categories are matched by
// exact case.
TEST_F(ObjectProbesTest, CategoriesCallTheProbeFunctions) {
  struct Row {
    const char* name;
    const char* category;
    F32 heroYaw;   // 0 faces the crate
    std::vector<std::string> calls;
  } rows[] = {
      {"interactive ahead", "Interactive", 0.0f, {"interactiveobj", "noplatform"}},
      {"interactive behind", "Interactive", M_PI_F, {"noplatform"}},
      {"platform object", "PlatformObjects", 0.0f, {"platformobj"}},
      {"case differs", "interactive", 0.0f, {"noplatform"}},
      {"no category", "", 0.0f, {"noplatform"}},
  };
  S32 n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string name = "Prop" + std::to_string(n++);
    // The crate reaches half a unit each way, so it spans y = 0.4 to 1.4: in front of the hero at
    // yaw 0, behind him at yaw pi.
    StaticShape* prop = place(makeSceneryData(name.c_str(), "crate", "", r.category), Point3F(0, 0.9f, 0));
    ASSERT_NE(prop, nullptr);
    stand(Point3F(0, 0, 0), r.heroYaw);
    search();
    EXPECT_EQ(callNames(), r.calls);
    // The next row puts its crate on the same spot, so this one has to go first or it could answer
    // the probe instead.
    prop->deleteObject();
    server->sendPacket();
  }
}

// For busLadder and bTruckladder the hero must be below the ladder's origin at z = 0: -0.5 is
// offered, while 0.0 and 0.5 are not. A plain ladder is offered from either side.
TEST_F(ObjectProbesTest, ClimbablesAheadAreOfferedExceptVehicleLaddersFromAbove) {
  struct Row {
    const char* name;
    const char* dataName;
    F32 heroZ;
    bool offered;
  } rows[] = {
      {"ladder from below", "PlainLadder", -0.5f, true},
      {"ladder from above", "PlainLadder", 0.5f, true},
      {"bus ladder from below", "busLadder", -0.5f, true},
      {"bus ladder from above", "busLadder", 0.5f, false},
      {"truck ladder from above", "bTruckladder", 0.5f, false},
      {"truck ladder level", "bTruckladder", 0.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StaticShapeData* ladderData = nullptr;
    // The six rows share three datablocks, so one made by an earlier row is used again.
    if (!Sim::findObject(r.dataName, ladderData))
      ladderData = makeSceneryData(r.dataName, "ladder", "Ladder");
    StaticShape* ladder = place(ladderData, Point3F(0, 0.55f, 0));
    ASSERT_NE(ladder, nullptr);
    stand(Point3F(0, 0, r.heroZ));
    // Cleared by hand, and the clock moved on 100 ms, so that neither the flag nor the contact
    // time checked below can be left over from the previous row.
    Player::variables().platformObj = false;
    Sim::advanceToTime(Sim::getCurrentTime() + 100);
    search();
    EXPECT_EQ(scripts.countOf("touseplatform"), r.offered ? 1u : 0u);
    // A withheld offer still counts as contact: the flag and the time are set in every row, and
    // that time is what the climb time-out measures from.
    EXPECT_TRUE(Player::variables().platformObj);
    EXPECT_EQ(Player::interaction().lastClimbableContactTime, Sim::getCurrentTime());
    ladder->deleteObject();
    server->sendPacket();
  }
  // Already on the ladder: nothing more is offered.
  StaticShapeData* plain = nullptr;
  ASSERT_TRUE(Sim::findObject("PlainLadder", plain));
  ASSERT_NE(place(plain, Point3F(0, 0.55f, 0)), nullptr);
  stand(Point3F(0, 0, -0.5f));
  hero->movementFlags().onLadder = true;
  search();
  EXPECT_EQ(scripts.countOf("touseplatform"), 0u);
}

TEST_F(ObjectProbesTest, AnEnemyWithTheHerosDatablockClimbsWithoutProbing) {
  // The datablock is both a ladder and Interactive, so a probe run for the enemy would have
  // something to report.
  place(makeSceneryData("Steps", "ladder", "Ladder", "Interactive"), Point3F(0, 0.55f, 0));
  Player* enemy = registerInRoot(new ProbeEnemy, data, "Copy");
  ASSERT_NE(enemy, nullptr);
  enemy->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(0, 0, -0.5f)));
  enemy->setRenderTransform(enemy->getTransform());
  // Drops calls recorded while the enemy was being set up, so the counts cover its search alone.
  scripts.clear();
  Player::variables().interact = true;
  search(enemy);
  for (const char* probe : {"interactiveobj", "platformobj", "noplatform", "touseplatform"})
    EXPECT_EQ(scripts.countOf(probe), 0u) << probe;
  EXPECT_FALSE(Player::variables().platformObj);
  // Its ladder section still ran: it is on the ladder.
  EXPECT_EQ(scripts.countOf("onStartClimb"), 1u);
  EXPECT_TRUE(enemy->movementFlags().onLadder);
}

TEST_F(ObjectProbesTest, FrontObjectIsWhatIsOneUnitAheadButNeverThePlayer) {
  stand(Point3F(0, 0, 0));
  EXPECT_EQ(Con::evaluate("return Hero.GetFrontObject();"), std::string("0"));

  // The crate spans y = 0.7 to 1.7 and z = -0.5 to 0.5, so the point one unit ahead of the hero's
  // origin lies inside it.
  StaticShape* crate = place(makeSceneryData("Crate", "crate", ""), Point3F(0, 1.2f, -0.5f));
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(hero->getFrontObject(), S32(crate->getId()));
  stand(Point3F(0, 0, 0), M_PI_F);
  EXPECT_EQ(hero->getFrontObject(), 0);
  crate->deleteObject();

  // Facing a wall of an interior: interiors are not looked for.
  WorldBlock* wall = new WorldBlock;
  // The wall carries StaticObjectType too, so the 0 expected below also rules out a search by that
  // bit.
  wall->setType(StaticObjectType | InteriorObjectType);
  wall->addBox(Box3F(-2, -0.8f, -0.5f, 2, -0.6f, 3));
  ASSERT_TRUE(wall->registerObject());
  Sim::getRootGroup()->addObject(wall);
  RayInfo info;
  // Shows that a ray can hit the wall within one unit on the side the hero faces, so the 0 that
  // follows comes from the types looked for and not from a misplaced wall.
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0, 0.5f), Point3F(0, -1, 0.5f), InteriorObjectType, &info));
  EXPECT_EQ(hero->getFrontObject(), 0);

  // Another player ahead is found; the hero's own collision is back on afterwards.
  Player* other = makePlayer(data, "Other");
  ASSERT_NE(other, nullptr);
  // The origins are 1.5 apart, so a reach of one unit stops short of the other player's origin and
  // has to meet his body.
  other->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(0, 5.5f, -0.5f)));
  stand(Point3F(0, 4.0f, 0));
  EXPECT_EQ(hero->getFrontObject(), S32(other->getId()));
  EXPECT_TRUE(hero->isCollisionEnabled());
}

TEST_F(ObjectProbesTest, ResetPlatformsDropsEveryInteractionEvenAtRest) {
  stand(Point3F(0, 0, 0));
  // Starting from rest makes the velocity read afterwards the push itself: 2 up and 2 along -y,
  // which is backwards for a hero facing +y.
  hero->setVelocity(VectorF(0, 0, 0));
  // A reference, like v below, so the checks after the console call read the live state and not a
  // copy taken before it.
  Player::PlayerMovementFlags& f = hero->movementFlags();
  f.onLadder = f.onPipe = f.onPlank = f.onLedge = f.onRope = true;
  Player::Variables& v = Player::variables();
  v.specialMoves = v.ledgeMoves = v.specialRopeWalk = true;
  Con::evaluate("Hero.ResetPlatforms();");
  EXPECT_FALSE(f.onLadder || f.onPipe || f.onPlank || f.onLedge || f.onRope);
  EXPECT_FALSE(v.specialMoves || v.ledgeMoves || v.specialRopeWalk);
  EXPECT_EQ(hero->getVelocity(), VectorF(0, -2, 2));
  const Player::ActionAnimationState& aa = hero->getActionAnimation();
  EXPECT_EQ(aa.action, U32(Player::FallAnim));
  EXPECT_TRUE(aa.forward);
  EXPECT_FALSE(aa.holdAtEnd);
  EXPECT_TRUE(aa.waitForEnd);
  EXPECT_FALSE(aa.firstPerson);
}

}  // namespace
