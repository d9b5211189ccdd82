// The enemy's AI move: line of sight, steering by bearing, the height callbacks, being stuck,
// arrival, the dodge, the catch, the guard, the chase in sight, by the last-seen place and along
// the graph with its re-planning, and targets or graphs deleted mid-chase.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/ai/aiFixture.h"
#include "game/ai/navTestWorld.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeBuilder.h"


namespace {

// Records the script callbacks the enemy raises, so a test can drive updateLineOfSight() or
// getAIMove() by hand and compare events() with the expected names in order. getAIMove() only
// fills in a Move, and nothing here applies it: an enemy changes place only when a test calls
// place().
class AIMoveTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    for (const char* cb : {"onTargetEnterLOS", "onTargetExitLOS", "onReachDestination", "ResumePatrolling",
                           "onMoveStuck", "AIReachDestination"})
      scripts.define("EnemyData", cb);
    for (const char* cb :
         {"TargetSeen", "TargetZAxisOOR", "TargetZAxisOORStop", "TauntingStart", "TauntingStop", "PlayerCaughtGui"})
      scripts.define("AIPlayer", cb);
    scripts.define(nullptr, "switchOnBossLOS");
    scripts.define(nullptr, "playerDamage");
    // Reads the member at the time of the call, so a test can change the area after SetUp and the
    // next query sees it.
    scripts.define(nullptr, "GetTestMissionAreaID", [this](SimObject*, const ScriptRecorder::Call&) { return area; });
  }
  // The enemy "E" at the origin facing +y, with extra fields.
  AIPlayer* makeE(const std::string& fields = "") {
    AIPlayer* e = makeEnemy("E", fields);
    if (e)
      place(e, Point3F(0, 0, 0));
    return e;
  }
  // Puts the target so that its box centre is offset from the enemy's eye.
  void centreAt(AIPlayer* e, Player* target, const Point3F& offset) {
    // The centre's distance from the target's position is measured where the target stands now and
    // taken off again, so the centre and not the feet lands on the offset.
    const Point3F toCentre = target->getBoxCenter() - target->getPosition();
    place(target, e->getEyePosition() + offset - toCentre);
  }
  // Puts the target's feet at offset from the enemy's eye.
  void feetAt(AIPlayer* e, Player* target, const Point3F& offset) { place(target, e->getEyePosition() + offset); }
  // A cube 0.6 wide around pos. It belongs to neither the enemy nor the target, so deleting those
  // leaves it standing.
  static SightWall* wallAt(const Point3F& pos) {
    return SightWall::place(pos, Box3F(-0.3f, -0.3f, -0.3f, 0.3f, 0.3f, 0.3f));
  }
  static Move aiMove(AIPlayer* e) {
    Move m;
    e->getAIMove(&m);
    return m;
  }
  // The callbacks raised since the last clear, but the area query.
  std::vector<std::string> events() const {
    // Names are copied out in the order of the calls, so the result stays good after
    // scripts.clear(). The area query is a question the AI asks and not an event, and would
    // clutter each comparison.
    std::vector<std::string> names;
    for (const ScriptRecorder::Call& c : scripts.calls())
      if (c.name != "GetTestMissionAreaID")
        names.push_back(c.name);
    return names;
  }
  // Mounts a gun in slot 0, so the guard has a trigger to press.
  void arm(AIPlayer* e) {
    // The image needs a shape file to load, so a bare one with a mount point is registered before
    // the datablock names it. A failed assertion below ends this helper but not the test that
    // called it.
    addShape("gun", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mountPoint", root, Point3F(0, 0, 0));
    });
    Con::evaluate("datablock ShapeBaseImageData(GunImage) { shapeFile = \"shapes/gun.sbt\"; };");
    ShapeBaseImageData* gun = nullptr;
    ASSERT_TRUE(Sim::findObject("GunImage", gun));
    ASSERT_TRUE(e->mountImage(gun, 0, true, NetStringHandle()));
  }

  // Kept as text because it is handed back as a script result. Each test starts with "0", since
  // gtest makes a new fixture object per test.
  std::string area = "0";
};

// Each row gets a new enemy and target, so no sight state carries over. A seen target must raise
// its two events on the first update and nothing on the second, which shows that changes are
// reported and not the state itself.
TEST_F(AIMoveTest, LineOfSightFollowsRangesHeightsTheVisionConeAndTheRay) {
  struct Case {
    const char* what;
    Point3F centre;  // from the eye
    bool crouching;
    bool wall;
    std::string fields;
    bool seen;
  };
  // Offsets are x to the right and y ahead, so {7, 10} is atan(0.7), 35 degrees off the heading,
  // and {10, 7} is 55: the edge of the cone lies between them. The limits for distance and far
  // height are inclusive: 20 and 3 are seen, 20.5 and 3.5 are not. Standing targets are seen from
  // behind, so the rows that test the cone crouch.
  const Case cases[] = {
      {"near, in front", {0, 1.5f, 0}, false, false, "", true},
      {"near, crouching behind", {0, -1.5f, 0}, true, false, "", true},
      {"near, crouching behind a wall", {0, -1.5f, 0}, true, true, "", false},
      {"near, standing behind a wall", {0, -1.5f, 0}, false, true, "", false},
      {"far, standing behind", {0, -10, 0}, false, false, "", true},
      {"far, crouching behind", {0, -10, 0}, true, false, "", false},
      {"far, crouching ahead", {0, 10, 0}, true, false, "", true},
      {"far, crouching 35 degrees off", {7, 10, 0}, true, false, "", true},
      {"far, crouching 55 degrees off", {10, 7, 0}, true, false, "", false},
      {"far, in front of a wall", {0, 10, 0}, false, true, "", false},
      {"at the edge of awareness", {0, 20, 0}, false, false, "", true},
      {"beyond awareness", {0, 20.5f, 0}, false, false, "", false},
      {"at the height limit, far", {0, 10, 3}, false, false, "", true},
      {"above the height limit", {0, 10, 3.5f}, false, false, "", false},
      // The near test is strict in height: at the limit only the cone can see it.
      {"near, crouching behind, at the height limit", {0, -0.5f, 1}, true, false, "ZVisionDist = 1;", false},
      {"near, standing behind, at the height limit", {0, -0.5f, 1}, false, false, "ZVisionDist = 1;", true},
      {"near, crouching behind, under the height limit", {0, -0.5f, 0.9f}, true, false, "ZVisionDist = 1;", true},
      {"sight switched off", {0, 1.5f, 0}, false, false, "switchOffLOS = true;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AIPlayer* e = makeE(c.fields);
    Player* target = makeTarget("T", Point3F(0, 0, 0));
    ASSERT_NE(e, nullptr);
    target->movementFlags().crouching = c.crouching;
    centreAt(e, target, c.centre);
    // Halfway along the line of sight. For a target 1.5 behind, the cube covers 0.45 to 1.05 of
    // that distance, clear of both the eye and the target's centre.
    SightWall* wall = c.wall ? wallAt(e->getEyePosition() + c.centre * 0.5f) : nullptr;
    Con::evaluate("E.setTargetObject(T);");
    // Drops anything recorded while the scene was set up, so the comparison covers this one
    // update.
    scripts.clear();
    e->updateLineOfSight();
    EXPECT_EQ(e->isTargetInLOS(), c.seen);
    if (c.seen) {
      EXPECT_EQ(events(), (std::vector<std::string>{"onTargetEnterLOS", "TargetSeen"}));
      EXPECT_EQ(scripts.callsTo("onTargetEnterLOS")[0].args[1], e->getIdString());
    } else {
      EXPECT_TRUE(events().empty());
    }
    scripts.clear();
    e->updateLineOfSight();
    EXPECT_TRUE(events().empty());
    // The wall has no script name for the delete line below, and left in place it would block the
    // rows that follow.
    if (wall)
      wall->deleteObject();
    Con::evaluate("E.delete(); T.delete();");
  }
}

// Switching sight off does not itself clear the seen state; the next update does, and raises the
// exit as for any other loss of sight. The second update finds the state already changed and stays
// quiet.
TEST_F(AIMoveTest, LeavingSightRaisesTheExitOnceAndSwitchingSightOffLeavesIt) {
  AIPlayer* e = makeE();
  Player* target = makeTarget("T", Point3F(0, 0, 0));
  centreAt(e, target, Point3F(0, 5, 0));
  e->setTargetObject(target);
  e->updateLineOfSight();
  ASSERT_TRUE(e->isTargetInLOS());
  scripts.clear();
  Con::evaluate("E.switchOffLOS = true;");
  e->updateLineOfSight();
  e->updateLineOfSight();
  EXPECT_EQ(events(), (std::vector<std::string>{"onTargetExitLOS"}));
  EXPECT_FALSE(e->isTargetInLOS());
  EXPECT_STREQ(Con::evaluate("return E.getLOSState();"), "0");
}

// The yaw is the turn from the present heading to the bearing atan2(x, y), and the move is
// expressed in the frame after that turn. That is why x is 0 in every row and the whole length
// falls on y.
TEST_F(AIMoveTest, SteeringTurnsByBearingAndMovesAlongTheRotatedDirection) {
  struct Case {
    F32 yaw;         // the enemy's heading
    Point3F toward;  // destination from the eye
    F32 moveYaw;
    F32 x, y;        // the move, before the speed of 0.8
  };
  const F32 pi = M_PI_F;
  // The expected length is that of the offset divided by its larger part: {5, 5} becomes (1, 1)
  // with length sqrt(2), and {10, 5} becomes (1, 0.5) with length sqrt(1.25). For yaw 7 the
  // heading is first reduced to 7 - 2 pi, about 0.717, which leaves a turn of about 0.854 to reach
  // pi / 2.
  const Case cases[] = {
      {0, {0, 10, 0}, 0, 0, 1},
      {0, {10, 0, 0}, pi / 2, 0, 1},
      {0, {-10, 0, 0}, -pi / 2, 0, 1},
      {0, {0, -10, 0}, pi, 0, 1},
      // A diagonal moves at sqrt(2) times the speed: nothing clamps it.
      {0, {5, 5, 0}, pi / 4, 0, std::sqrt(2.0f)},
      {0, {10, 5, 0}, std::atan2(10.0f, 5.0f), 0, std::sqrt(1.25f)},
      {1, {10, 0, 0}, pi / 2 - 1, 0, 1},
      // A heading past a full turn is brought back first.
      {7, {10, 0, 0}, pi / 2 - (7 - 2 * pi), 0, 1},
      {-3, {0, 10, 0}, 3, 0, 1},
      {-7, {0, 10, 0}, 7 - 2 * pi, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " toward " << c.toward.x << " " << c.toward.y);
    AIPlayer* e = makeE();
    place(e, Point3F(0, 0, 0), c.yaw);
    // Taken from the eye after placing, so the offset is exact even if turning the enemy moves its
    // eye.
    e->setMoveDestination(e->getEyePosition() + c.toward);
    const Move m = aiMove(e);
    EXPECT_NEAR(m.yaw, c.moveYaw, 1e-5f);
    // The turn lies in the half-open range (-pi, pi]: a destination straight behind gives +pi and
    // not -pi.
    EXPECT_GT(m.yaw, -pi);
    EXPECT_LE(m.yaw, pi);
    EXPECT_NEAR(m.x, c.x * 0.8f, 1e-5f);
    EXPECT_NEAR(m.y, c.y * 0.8f, 1e-5f);
    // The pitch cancels the head's present tilt, so a steering move levels the view.
    EXPECT_EQ(m.pitch, -e->getHead().x);
    Con::evaluate("E.delete();");
  }
}

// Reaching is tested per axis and strictly. 0.75 along x alone is not reached, while 0.7 on both x
// and y is, although that point is about 0.99 away in a straight line.
TEST_F(AIMoveTest, ADestinationExactlyTargetOffsetAwayIsNotReached) {
  AIPlayer* e = makeE();
  const Point3F eye = e->getEyePosition();
  // The boundary case needs an exact difference: with the eye at x = 0, a destination at 0.75,
  // which a float holds exactly, is precisely the offset away.
  ASSERT_EQ(eye.x, 0.0f);
  e->setMoveDestination(Point3F(0.75f, eye.y, 0));
  Move m = aiMove(e);
  EXPECT_EQ(e->getMoveState(), 1);
  EXPECT_NEAR(m.yaw, M_PI_F / 2, 1e-5f);
  EXPECT_TRUE(events().empty());
  e->setMoveDestination(Point3F(0.7f, eye.y + 0.7f, 0));
  aiMove(e);
  EXPECT_EQ(e->getMoveState(), 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"onReachDestination"}));
}

TEST_F(AIMoveTest, HeightCallbacksComeOnceAsTheTargetRisesAndFalls) {
  struct Step {
    F32 h;  // the target's feet over the enemy's eyes
    std::vector<std::string> raised;
  };
  // The two runs bracket the thresholds. Taunting has begun by 0.2, while TargetZAxisOOR comes
  // above 0.3 and by 0.45, so a quick rise raises both at once and a slow one raises them apart.
  // Falling to 0.09 ends both together.
  const std::vector<std::vector<Step>> runs = {
      {{0.45f, {"TargetZAxisOOR", "TauntingStart"}}, {0.45f, {}}, {0.05f, {"TargetZAxisOORStop", "TauntingStop"}}},
      {{0.2f, {"TauntingStart"}}, {0.3f, {}}, {0.5f, {"TargetZAxisOOR"}}, {0.09f, {"TargetZAxisOORStop", "TauntingStop"}}},
  };
  for (const std::vector<Step>& run : runs) {
    AIPlayer* e = makeE();
    Player* target = makeTarget("T", Point3F(0, 0, 0));
    e->setTargetObject(target);
    feetAt(e, target, Point3F(0, 5, 0));
    // The chase starts with the feet level with the eyes, so neither height state is on before the
    // first step.
    e->chaseTarget();
    ASSERT_TRUE(e->isChasing());
    for (const Step& step : run) {
      SCOPED_TRACE(step.h);
      feetAt(e, target, Point3F(0, 5, step.h));
      scripts.clear();
      aiMove(e);
      std::vector<std::string> heights;
      // Other events can come in the same move, such as being stuck, since the enemy stands still
      // between steps. Only the two height families are compared, matched by prefix so that their
      // stop events count too.
      for (const std::string& name : events())
        if (name.find("Taunting") == 0 || name.find("TargetZ") == 0)
          heights.push_back(name);
      EXPECT_EQ(heights, step.raised);
    }
    Con::evaluate("E.delete(); T.delete();");
  }
}

TEST_F(AIMoveTest, AnEnemyThatDoesNotMoveBetweenTwoMovingTicksIsStuckAndANewMoveGoesAhead) {
  AIPlayer* e = makeE();
  e->setMoveDestination(Point3F(0, 20, 0));
  aiMove(e);
  EXPECT_EQ(e->getMoveState(), 1);
  EXPECT_TRUE(events().empty());
  // The first move noted the position and nothing has moved the enemy since, so this one finds it
  // in the same place and stops it.
  aiMove(e);
  EXPECT_EQ(e->getMoveState(), 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"onMoveStuck"}));
  EXPECT_EQ(scripts.callsTo("onMoveStuck")[0].args[1], e->getIdString());

  // A stopped tick, then a new move: its first tick only notes where the enemy stands.
  aiMove(e);
  scripts.clear();
  Con::evaluate("E.setMoveDestination(\"20 0 0\");");
  aiMove(e);
  EXPECT_EQ(e->getMoveState(), 1);
  EXPECT_TRUE(events().empty());
  // Moving on: not stuck; standing still again: stuck.
  place(e, Point3F(0.5f, 0, 0));
  aiMove(e);
  EXPECT_EQ(e->getMoveState(), 1);
  aiMove(e);
  EXPECT_EQ(events(), (std::vector<std::string>{"onMoveStuck"}));

  // A move given by the stuck callback itself goes ahead too.
  scripts.define("EnemyData", "onMoveStuck", [](SimObject*, const ScriptRecorder::Call&) {
    Con::evaluate("E.setMoveDestination(\"0 -20 0\");");
    return std::string();
  });
  scripts.clear();
  e->setMoveDestination(Point3F(20, 20, 0));
  // The first of these moves notes the position, the second is stuck and runs the callback, and
  // the third must treat the callback's destination as a new start. Comparing with the old
  // position there would raise a second onMoveStuck.
  aiMove(e);
  aiMove(e);
  aiMove(e);
  EXPECT_EQ(e->getMoveState(), 1);
  EXPECT_EQ(e->getMoveDestination(), Point3F(0, -20, 0));
  EXPECT_EQ(events(), (std::vector<std::string>{"onMoveStuck"}));
}

TEST_F(AIMoveTest, ArrivalReportsExceptAtAFixedDestinationWhenNotPatrolling) {
  struct Case {
    const char* call;
    const char* fields;
    bool reported;
  };
  // goToSafePoint makes the destination fixed, and arriving at it is reported only while
  // patrolling. The point is 0.5 along each axis, inside the default offset of 0.75, so the very
  // first move arrives.
  const Case cases[] = {
      {"E.setMoveDestination(\"0.5 0.5 0\");", "", true},
      {"E.goToSafePoint(\"0.5 0.5 0\");", "", false},
      {"E.goToSafePoint(\"0.5 0.5 0\");", "isPatrolling = true;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    AIPlayer* e = makeE(c.fields);
    Con::evaluate(c.call);
    scripts.clear();
    aiMove(e);
    EXPECT_EQ(e->getMoveState(), 0);
    // Arrival clears the fixed mark in every row, reported or not, so it cannot silence a later
    // arrival.
    EXPECT_FALSE(e->hasFixedDestination());
    EXPECT_EQ(scripts.countOf("onReachDestination"), size_t(c.reported ? 1 : 0));
    // Stopped, the next move raises nothing.
    scripts.clear();
    aiMove(e);
    EXPECT_TRUE(events().empty());
    Con::evaluate("E.delete();");
  }
}

TEST_F(AIMoveTest, ADodgeWalksToTheSharedPlaceWithoutTurningAndEndsNearIt) {
  AIPlayer* e = makeE();
  Player* target = makeTarget("T", Point3F(0, 0, 0));
  e->setTargetObject(target);
  // Three units ahead the target would normally be seen and chased. The empty event list below
  // therefore shows that the dodge passes over target handling.
  feetAt(e, target, Point3F(0, 3, 0));
  // The dodge place is shared between enemies and not stored on this one, so it is set before the
  // dodge begins.
  AIPlayer::shared().dodgePosition = e->getEyePosition() + Point3F(10, 0, 0);
  Con::evaluate("E.SetDodgeState(\"0\");");
  scripts.clear();
  Move m = aiMove(e);
  // No target handling and no turn: the dodge position lies to the right of the enemy's frame.
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(e->isChasing());
  EXPECT_EQ(m.yaw, 0.0f);
  // The offset {10, 0} scales to 1 along x, times the speed of 0.8. With no turn it stays on x,
  // where an ordinary move would turn and put it on y.
  EXPECT_NEAR(m.x, 0.8f, 1e-5f);
  EXPECT_TRUE(e->isDodging());
  // Within 1 of it the dodge is over, arrived or not.
  place(e, Point3F(9.5f, 0, 0));
  // The enemy is now 0.5 short of the dodge place.
  aiMove(e);
  EXPECT_FALSE(e->isDodging());
}

TEST_F(AIMoveTest, TheCatchTableDecidesTheCatchAndTheRequestsThatFollow) {
  struct Case {
    const char* what;
    Point3F feet;  // the target's feet from the enemy's eyes
    const char* fields;
    const char* area;
    bool dead;
    bool caught;
    bool attack;
    bool damage;
  };
  // Feet 0.2 off on both axes are inside the reach of 0.75, so in the last three rows height alone
  // decides: it must lie strictly between 0 and 3 below the eyes. DoNotAttack or a dead target
  // drops the attack request but not the catch, and area 5 adds the damage call.
  const Case cases[] = {
      {"caught", {0.2f, 0.2f, -1.5f}, "", "0", false, true, true, false},
      {"caught, not to be attacked", {0.2f, 0.2f, -1.5f}, "DoNotAttack = true;", "0", false, true, false, false},
      {"caught dead", {0.2f, 0.2f, -1.5f}, "", "0", true, true, false, false},
      {"caught in area 5", {0.2f, 0.2f, -1.5f}, "", "5", false, true, true, true},
      {"feet at the eyes", {0.2f, 0.2f, 0}, "", "0", false, false, false, false},
      {"feet 3 below the eyes", {0.2f, 0.2f, -3}, "", "0", false, false, false, false},
      {"feet just under 3 below", {0.2f, 0.2f, -2.99f}, "", "0", false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    area = c.area;
    AIPlayer* e = makeE(c.fields);
    Player* target = makeTarget("T", Point3F(0, 0, 0));
    e->setTargetObject(target);
    feetAt(e, target, c.feet);
    if (c.dead)
      target->setDamageLevel(target->getShapeData()->maxDamage);
    e->chaseTarget();
    // The chase has to be on before the move; otherwise a chase found ended below would not prove
    // that the catch ended it.
    ASSERT_TRUE(e->isChasing());
    scripts.clear();
    aiMove(e);
    EXPECT_EQ(scripts.countOf("PlayerCaughtGui"), size_t(c.caught ? 1 : 0));
    EXPECT_EQ(e->aiAttackRequest, c.attack);
    EXPECT_EQ(scripts.countOf("playerDamage"), size_t(c.damage ? 1 : 0));
    // Catching ends the chase and missing leaves it running, so the flag is the reverse of the
    // catch in each row.
    EXPECT_EQ(e->isChasing(), !c.caught);
    if (c.caught) {
      EXPECT_EQ(e->getMoveState(), 0);
    }
    Con::evaluate("E.delete(); T.delete();");
  }
}

// A marker serves as a target too: reaching it raises the catch and then AIReachDestination, but
// no attack request, as there is no one to hit.
TEST_F(AIMoveTest, AMarkerTargetIsReachedAndAFailedCatchSendsOnlyABossStraightOn) {
  makeGraph("G", {{"Goal", {0, 0, 0}, ""}});
  AIPlayer* e = makeE();
  NavMarker* goal = static_cast<NavMarker*>(Sim::findObject("Goal"));
  MatrixF at;
  // 0.1 across and 1 below the eyes satisfies both the reach and the height rule of a catch.
  at.setPosition(e->getEyePosition() + Point3F(0.1f, 0.1f, -1));
  goal->setTransform(at);
  Con::evaluate("E.setTargetObject(Goal);");
  e->chaseTarget();
  scripts.clear();
  aiMove(e);
  EXPECT_EQ(events(), (std::vector<std::string>{"PlayerCaughtGui", "AIReachDestination"}));
  EXPECT_EQ(scripts.callsTo("AIReachDestination")[0].args[1], e->getIdString());
  EXPECT_FALSE(e->aiAttackRequest);
  Con::evaluate("E.delete();");

  // Seen beside the eyes, then hidden at exactly "TargetOffset" across: arrived at the last-seen
  // place but not caught.
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "a boss" : "an ordinary enemy");
    AIPlayer* chaser = makeE(boss ? "isCSBoss = true;" : "");
    Player* target = makeTarget("T", Point3F(0, 0, 0));
    chaser->setTargetObject(target);
    feetAt(chaser, target, Point3F(0, 0, -1));
    // Starting the chase while the target stands in plain sight stores that place as the last seen
    // one.
    chaser->chaseTarget();
    feetAt(chaser, target, Point3F(0.75f, 0, -1));
    // With sight off, the step aside to 0.75 goes unnoticed. The enemy stands over the last-seen
    // place, yet the target is just outside the strict reach, so this is an arrival without a
    // catch.
    Con::evaluate("E.switchOffLOS = true;");
    scripts.clear();
    aiMove(chaser);
    EXPECT_EQ(scripts.countOf("PlayerCaughtGui"), size_t(0));
    EXPECT_TRUE(chaser->isChasing());
    // A boss is sent on to where the target really is, while an ordinary enemy keeps the last-seen
    // place under its eyes.
    EXPECT_EQ(chaser->getMoveDestination(), boss ? target->getPosition() : chaser->getEyePosition() + Point3F(0, 0, -1));
    Con::evaluate("E.delete(); T.delete();");
  }
}

TEST_F(AIMoveTest, AGuardKeepsToItsPostShootsWhatItSeesAndChasesWhatGetsAway) {
  AIPlayer* e = makeE("isGuarding = true; ShootRadius = 8;");
  // Without an image in slot 0 there would be no trigger for the shooting checks to observe.
  arm(e);
  Player* target = makeTarget("T", Point3F(0, 0, 0));
  e->setTargetObject(target);
  const Point3F eye = e->getEyePosition();

  // Far from the post: back to it, running.
  e->movementFlags().walking = true;
  // std::to_string writes six decimals, and the exact comparison below holds only if the eye
  // height survives that round trip.
  Con::evaluate((std::string("E.GuardPosition = \"0 8 ") + std::to_string(eye.z) + "\";").c_str());
  feetAt(e, target, Point3F(0, 3, -1));
  aiMove(e);
  EXPECT_EQ(e->getMoveDestination(), Point3F(0, 8, eye.z));
  EXPECT_TRUE(e->hasFixedDestination());
  EXPECT_FALSE(e->movementFlags().walking);
  EXPECT_FALSE(e->aiShootRequest);

  // At the post with the target in range and in sight: shoot, facing the target.
  Con::evaluate((std::string("E.GuardPosition = \"0 0.1 ") + std::to_string(eye.z) + "\";").c_str());
  place(e, Point3F(0, 0, 0));
  e->setMoveDestination(e->getPosition());
  feetAt(e, target, Point3F(3, 0, -1));
  Con::evaluate("E.startChase();");
  // Confirms the chase is on, so its absence after the move is the work of the shooting guard.
  ASSERT_TRUE(e->isChasing());
  Move m = aiMove(e);
  EXPECT_TRUE(e->aiShootRequest);
  EXPECT_TRUE(m.trigger[0]);
  EXPECT_FALSE(e->isChasing());
  EXPECT_EQ(e->getMoveState(), 0);

  // The target steps out of range: the guard gives chase and lets go of the trigger.
  feetAt(e, target, Point3F(0, 10, -1));
  // 10 is past the ShootRadius of 8 but well inside the awareness of 20, so the target is still
  // seen and only the range rule has changed.
  m = aiMove(e);
  EXPECT_FALSE(e->aiShootRequest);
  EXPECT_FALSE(m.trigger[0]);
  EXPECT_TRUE(e->isChasing());
  EXPECT_EQ(e->getMoveDestination(), target->getPosition());

  // Without "Chase_Guard" it stays.
  Con::evaluate("E.Chase_Guard = false;");
  feetAt(e, target, Point3F(3, 0, -1));
  aiMove(e);
  ASSERT_TRUE(e->aiShootRequest);
  e->setMoveDestination(e->getPosition());
  Con::evaluate("E.startChase();");
  feetAt(e, target, Point3F(0, 10, -1));
  // startChase may have chosen a destination of its own. Putting it back to the guard's own
  // position means that a chase begun by the next move would show as a change from the value saved
  // below.
  e->setMoveDestination(e->getPosition());
  const Point3F before = e->getMoveDestination();
  aiMove(e);
  EXPECT_FALSE(e->aiShootRequest);
  EXPECT_EQ(e->getMoveDestination(), before);
}

TEST_F(AIMoveTest, AChaseInSightFollowsTheTargetAndOutOfSightGoesToWhereItWasLastSeen) {
  AIPlayer* e = makeE("runSpeed = 1.5;");
  Player* target = makeTarget("T", Point3F(0, 0, 0));
  Con::evaluate("E.setTargetObject(T);");
  feetAt(e, target, Point3F(0, 6, -1));
  // No startChase is needed: seeing the target during a move is enough to begin the chase, at the
  // enemy's runSpeed instead of the walking speed.
  aiMove(e);
  EXPECT_TRUE(e->isChasing());
  EXPECT_FALSE(e->movementFlags().walking);
  EXPECT_EQ(e->getMoveSpeed(), 1.5f);
  EXPECT_EQ(e->getMoveDestination(), target->getPosition());

  feetAt(e, target, Point3F(4, 6, -1));
  const Point3F lastSeen = target->getPosition();
  aiMove(e);
  EXPECT_EQ(e->getMoveDestination(), lastSeen);

  // Out of sight, the enemy heads for the last place it saw the target.
  wallAt(e->getEyePosition() + Point3F(1, 1.5f, 0));
  // The line from the eye to {4, 6.2} passes {1, 1.55}, inside the cube's 0.7 to 1.3 by 1.2 to
  // 1.8. The small step from 6 to 6.2 makes the real place differ from the last-seen one.
  feetAt(e, target, Point3F(4, 6.2f, -1));
  // Overwrites the destination, so finding lastSeen there afterwards proves that this move set it.
  e->setMoveDestination(Point3F(0, 0, 0));
  aiMove(e);
  EXPECT_FALSE(e->isTargetInLOS());
  EXPECT_EQ(e->getMoveDestination(), lastSeen);
  EXPECT_TRUE(e->isPursuingLastSeen());

  // Near the last-seen place a re-plan gives that pursuit up; with a patrol path it patrols again.
  place(target, Point3F(0, 100, 0));
  place(e, lastSeen + Point3F(0, -1, 0));
  // The target, about 95 away, is out of awareness and the enemy stands 1 from the last-seen
  // place, so startChase has nothing left to pursue there. The patrol path gives the following
  // move something to fall back on.
  Con::evaluate("new SimObject(Route); E.patrolPath = Route; E.startChase();");
  EXPECT_FALSE(e->isPursuingLastSeen());
  scripts.clear();
  place(e, Point3F(0, 0, 0));
  aiMove(e);
  EXPECT_EQ(scripts.countOf("ResumePatrolling"), size_t(1));
  EXPECT_TRUE(e->isPatrolling());
  EXPECT_FALSE(e->isChasing());
  EXPECT_TRUE(e->movementFlags().walking);
  EXPECT_EQ(e->getMoveSpeed(), 0.8f);
}

// A corridor of markers 10 apart along +y, each leading to the next and back.
std::vector<AITest::Node> corridor(S32 count) {
  std::vector<AITest::Node> nodes;
  for (S32 i = 0; i < count; i++) {
    // In a corridor of three, M1 gets "M0 M2", while M0 and M2 name one neighbour each.
    std::string connections;
    if (i > 0) connections += "M" + std::to_string(i - 1) + " ";
    if (i < count - 1) connections += "M" + std::to_string(i + 1);
    nodes.push_back({"M" + std::to_string(i), Point3F(0, F32(i) * 10.0f, 0), connections});
  }
  return nodes;
}

// The target stands at 50 with an awareness of 5, so the graph has to lead. The path holds the
// nodes after the one being walked to: heading for node 1 on the way to node 5 leaves {2, 3, 4,
// 5}.
TEST_F(AIMoveTest, OutOfSightTheEnemyFollowsTheGraphAndEachReplannedArrivalTakesTwoNodes) {
  NavGraph* graph = makeGraph("G", corridor(6));
  AIPlayer* e = makeE("awarenessRadius = 5;");
  makeTarget("T", Point3F(0, 50, 0));
  Con::evaluate("E.assignNavGraph(G, 0); E.setTargetObject(T); E.startChase();");
  EXPECT_TRUE(e->isChasing());
  EXPECT_TRUE(e->isFollowingPath());
  EXPECT_EQ(e->getCurrentNode(), 0);
  EXPECT_EQ(e->getTargetNode(), 5);
  EXPECT_EQ(e->getMoveDestination(), graph->getNodePosition(1));
  EXPECT_EQ(e->getPath(), (std::vector<S32>{2, 3, 4, 5}));

  // On the way, no re-plan.
  place(e, Point3F(0, 4, 0));
  // At 4 along, node 1 is still 6 away, so this move neither arrives nor plans.
  aiMove(e);
  EXPECT_EQ(e->getPath(), (std::vector<S32>{2, 3, 4, 5}));
  // At node 1: the re-plan leads to node 2, and the arrival moves on to node 3 at once.
  place(e, Point3F(0, 10, 0));
  aiMove(e);
  EXPECT_EQ(e->getCurrentNode(), 3);
  EXPECT_EQ(e->getMoveDestination(), graph->getNodePosition(3));
  EXPECT_EQ(e->getPath(), (std::vector<S32>{4, 5}));

  // The path used up out of sight, the enemy waits where it is until it sees the target again.
  place(e, Point3F(0, 30, 0));
  aiMove(e);
  place(e, Point3F(0, 40, 0));
  aiMove(e);
  EXPECT_TRUE(e->getPath().empty());
  const Point3F waiting = e->getMoveDestination();
  place(e, Point3F(0, 48, 0));
  aiMove(e);
  aiMove(e);
  EXPECT_EQ(e->getMoveDestination(), waiting);
  EXPECT_TRUE(e->isFollowingPath());
}

// The markers stand at 0, 10 and 20, so for the enemy at 19 and the target at 22 the nearest is
// node 2 in both cases. With no path to follow, the destination is that node's place and not the
// target's. An awareness of 1 keeps the target, 3 away, out of sight.
TEST_F(AIMoveTest, OnTheTargetsNodeTheEnemyHeadsForItAndAnEmptyGraphSendsItToTheOrigin) {
  NavGraph* graph = makeGraph("G", corridor(3));
  AIPlayer* e = makeE("awarenessRadius = 1;");
  makeTarget("T", Point3F(0, 22, 0));
  area = "5";
  Con::evaluate("E.assignNavGraph(G, 1); E.setTargetObject(T);");
  place(e, Point3F(0, 19, 0));
  e->chaseTarget();
  EXPECT_EQ(scripts.countOf("switchOnBossLOS"), size_t(1));
  EXPECT_EQ(e->getMoveDestination(), graph->getNodePosition(2));
  EXPECT_EQ(e->getMoveState(), 1);
  EXPECT_FALSE(e->isFollowingPath());

  Con::evaluate("new NavGraph(Empty); E.graphAssign = Empty;");
  // Away from the origin and from the earlier destination, so a destination of 0 0 0 can come only
  // from the empty graph.
  place(e, Point3F(5, 5, 0));
  e->chaseTarget();
  EXPECT_EQ(e->getMoveDestination(), Point3F(0, 0, 0));
  EXPECT_EQ(e->getMoveState(), 1);
}

TEST_F(AIMoveTest, ATargetOrGraphDeletedMidChaseLeavesTheEnemyWithNoneOfThem) {
  makeGraph("G", corridor(4));
  AIPlayer* e = makeE("awarenessRadius = 5;");
  makeTarget("T", Point3F(0, 30, 0));
  Con::evaluate("E.assignNavGraph(G, 0); E.setTargetObject(T); E.startChase();");
  ASSERT_TRUE(e->isFollowingPath());

  Con::evaluate("G.delete();");
  EXPECT_EQ(e->getNavGraph(), nullptr);
  place(e, Point3F(0, 10, 0));
  // The enemy stands on what was node 1, where an arrival would plan again, so this move has to
  // cope with the graph gone. The node lookup after it gives the origin.
  aiMove(e);
  EXPECT_EQ(e->getNavNodePosition(1), Point3F(0, 0, 0));

  Con::evaluate("T.delete();");
  EXPECT_EQ(e->getTargetObject(), nullptr);
  EXPECT_STREQ(Con::evaluate("return E.getTargetObject();"), "0");
  for (S32 i = 0; i < 3; i++)
    aiMove(e);
  Con::evaluate("E.startChase();");
  // There is no result to compare for the last calls: the test passes if the moves and startChase
  // return without a target or a graph.
  SUCCEED();
}

// The trigger state set on the mounted image is carried into the move under the same slot number,
// and the slots without one stay released.
TEST_F(AIMoveTest, ADisabledEnemyOnlyGivesNullMovesAndTriggersFollowTheImages) {
  AIPlayer* e = makeE();
  arm(e);
  e->setMoveDestination(Point3F(0, 20, 0));
  e->setImageTriggerState(0, true);
  Move m = aiMove(e);
  EXPECT_TRUE(m.trigger[0]);
  EXPECT_NE(m.y, 0.0f);
  for (S32 i = 1; i < 8; i++)
    EXPECT_FALSE(m.trigger[i]);

  // The trigger state and the destination are left as they were, so the empty move that follows
  // comes from the damage state alone.
  e->setDamageLevel(e->getShapeData()->maxDamage);
  ASSERT_EQ(e->getDamageState(), ShapeBase::Disabled);
  m = aiMove(e);
  EXPECT_FALSE(m.trigger[0]);
  EXPECT_EQ(m.y, 0.0f);
  EXPECT_EQ(m.yaw, 0.0f);
}

}  // namespace
