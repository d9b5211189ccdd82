// The hero's ropes through his contact search: the grab at the node2 end, the ride and its
// release at the far end (ordinary and overhead ropes), and the push off a rope he may not take.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/sceneryFixture.h"

namespace {

// Ropes hang at (0, 0, 2) along y, node1 at y = -5 and node2 at y = 5; the hero rides on top.
const Point3F RopeAt(0, 0, 2);

class RopeTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    addSceneryShape("rope", Box3F(-0.1f, -8, -0.45f, 0.1f, 8, 0.45f), Box3F(-0.1f, -8, -0.45f, 0.1f, 8, 0.45f), true,
                    Point3F(0, -5, 0), Point3F(0, 5, 0));
    addSceneryShape("beam", Box3F(-0.1f, -4, -0.45f, 0.1f, 4, 0.45f), Box3F(-0.1f, -4, -0.45f, 0.1f, 4, 0.45f), true,
                    Point3F(0, -1, 0), Point3F(0, 1, 0));
    addSceneryShape("post", Box3F(-0.5f, -0.5f, -3, 0.5f, 0.5f, 3));
  }
  // A rope on a datablock of that name, made afresh (names differing in case are one datablock).
  StaticShape* rope(const char* dataName, const Point3F& at = RopeAt) {
    if (SimObject* old = Sim::findObject(dataName))
      old->deleteObject();
    return place(makeSceneryData(dataName, "rope", "Rope"), at);
  }
  // The hero riding, standing on the rope at y facing node1.
  void riding(F32 y, F32 yaw = M_PI_F) {
    stand(Point3F(0, y, 2.5f), yaw);
    hero->movementFlags() = Player::PlayerMovementFlags();
    hero->movementFlags().onRope = true;
    Player::interaction().ropeSlideStopped = false;
    hero->setVelocity(VectorF(0, -3, 0));
  }
  void expectAt(const Point3F& want) {
    const Point3F at = hero->getPosition();
    EXPECT_NEAR(at.x, want.x, 1e-4f);
    EXPECT_NEAR(at.y, want.y, 1e-4f);
    EXPECT_NEAR(at.z, want.z, 1e-4f);
  }
  void expectReleased() {
    EXPECT_FALSE(hero->movementFlags().onRope);
    EXPECT_TRUE(Player::interaction().ropeSlideStopped);
    EXPECT_FLOAT_EQ(data->maxForwardSpeed, 2.62f);
    EXPECT_FLOAT_EQ(data->maxBackwardSpeed, 4.0f);
    EXPECT_FLOAT_EQ(data->maxSideSpeed, 3.5f);
    EXPECT_EQ(hero->getActionAnimation().action, U32(Player::OnEndOfClimbAnim));
    EXPECT_TRUE(hero->getActionAnimation().waitForEnd);
    ASSERT_EQ(scripts.countOf("onEndClimb"), 1u);
    EXPECT_EQ(scripts.callsTo("onEndClimb")[0].args,
              (std::vector<std::string>{data->getIdString(), hero->getIdString()}));
  }
};

TEST_F(RopeTest, OnlyTheNode2EndIsGrabbedAndOnlyWithLeave) {
  ASSERT_NE(rope("Line"), nullptr);
  struct Row {
    const char* name;
    F32 y;
    bool interact;
    bool grabs;
  } rows[] = {
      {"nearer node2", 4.8f, true, true},
      {"as near to both", 0.0f, true, false},
      {"nearer node1", -4.8f, true, false},
      {"nearer node2, no leave", 4.8f, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    stand(Point3F(0, r.y, 0), M_PI_F / 2);
    hero->movementFlags() = Player::PlayerMovementFlags();
    hero->setVelocity(VectorF(1, 1, 1));
    Player::interaction().ropeSlideStopped = true;
    Player::variables().interact = r.interact;
    search();
    EXPECT_EQ(hero->movementFlags().onRope, r.grabs);
    if (!r.grabs) {
      // The ladder section's mount ray meets the rope too, and resets the controls first.
      const std::vector<std::string> want =
          r.interact ? std::vector<std::string>{"resetplayercontrols", "resetplayercontrols"} : std::vector<std::string>{};
      EXPECT_EQ(sectionCalls(), want);
      EXPECT_TRUE(Player::interaction().ropeSlideStopped);
      continue;
    }
    EXPECT_EQ(sectionCalls(),
              (std::vector<std::string>{"resetplayercontrols", "resetplayercontrols", "onStartClimb", "ropecontrols"}));
    EXPECT_EQ(scripts.callsTo("onStartClimb")[0].args,
              (std::vector<std::string>{data->getIdString(), hero->getIdString(), "Rope"}));
    expectAt(Point3F(0, 5, 2.5f));
    EXPECT_NEAR(std::remainder(yawOf(hero) - M_PI_F, 2 * M_PI_F), 0.0f, 1e-5f);   // toward node1
    EXPECT_EQ(hero->getVelocity(), VectorF(0, 0, 0));
    EXPECT_FLOAT_EQ(data->maxForwardSpeed, 1.2f);
    EXPECT_FLOAT_EQ(data->maxBackwardSpeed, 1.2f);
    EXPECT_FALSE(Player::interaction().ropeSlideStopped);
    const Player::PlayerMovementFlags& f = hero->movementFlags();
    EXPECT_FALSE(f.onLadder || f.onPipe || f.onPlank || f.onLedge);
  }
}

TEST_F(RopeTest, AnOrdinaryRopeLetsGoOnceBeyondNode1ByMoreThanOne) {
  ASSERT_NE(rope("Line"), nullptr);
  struct Row {
    const char* name;
    F32 y;
    bool released;
  } rows[] = {
      {"node2 half", 3.0f, false},
      {"node1 half, within one beyond node1", -5.5f, false},
      {"node1 half, more than one beyond", -6.2f, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    riding(r.y);
    data->maxForwardSpeed = data->maxBackwardSpeed = 9.0f;
    search();
    if (r.released) {
      expectReleased();
      expectAt(Point3F(0, r.y - 3, 2.5f));
      EXPECT_EQ(hero->getVelocity(), VectorF(0, -3, 0));
    } else {
      EXPECT_TRUE(hero->movementFlags().onRope);
      EXPECT_FALSE(Player::interaction().ropeSlideStopped);
      EXPECT_FLOAT_EQ(data->maxForwardSpeed, 1.2f);
      EXPECT_EQ(hero->placements, 0);   // only overhead ropes turn him
      EXPECT_EQ(scripts.countOf("onEndClimb"), 0u);
    }
  }
}

TEST_F(RopeTest, AnOverheadRopeDropsTheHeroWithAJumpFromOneBeforeNode1) {
  ASSERT_NE(rope("bOHrope_A"), nullptr);
  Player::variables().interact = true;
  riding(-4.2f);
  search();
  EXPECT_EQ(sectionCalls(), (std::vector<std::string>{"resetplayercontrols", "blockmoves", "Ropeunmount", "onEndClimb"}));
  expectReleased();
  expectAt(Point3F(0, -7.7f, 1.75f));
  EXPECT_EQ(hero->getVelocity(), VectorF(0, 1, 7));

  // Without leave he hangs at the end, stopped, and the scripts hear of it every move.
  Player::variables().interact = false;
  riding(-4.2f);
  search();
  search();
  EXPECT_EQ(sectionCalls(), (std::vector<std::string>{"blockmoves", "Ropeunmount", "blockmoves", "Ropeunmount"}));
  EXPECT_TRUE(hero->movementFlags().onRope);
  EXPECT_TRUE(Player::interaction().ropeSlideStopped);
  EXPECT_EQ(hero->getVelocity(), VectorF(0, 0, 0));
  expectAt(Point3F(0, -4.2f, 2.5f));

  // Short of that he rides on, turned to face node1.
  riding(-3.5f, M_PI_F / 2);
  search();
  EXPECT_TRUE(hero->movementFlags().onRope);
  EXPECT_EQ(hero->placements, 1);
  EXPECT_NEAR(std::remainder(yawOf(hero) - M_PI_F, 2 * M_PI_F), 0.0f, 1e-5f);
  expectAt(Point3F(0, -3.5f, 2.5f));
}

TEST_F(RopeTest, OverheadRopesAreKnownByTheirExactNames) {
  struct Row {
    const char* name;
    bool overhead;
  } rows[] = {{"bOHrope_A", true}, {"bOHRope_B", true}, {"bOHRope_a", false}, {"bohrope_b", false},
              {"bOHrope_B", false}};
  Player::variables().interact = true;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StaticShape* obj = rope(r.name);
    ASSERT_NE(obj, nullptr);
    riding(-4.2f);
    search();
    EXPECT_EQ(hero->movementFlags().onRope, !r.overhead);
    EXPECT_EQ(hero->getVelocity(), r.overhead ? VectorF(0, 1, 7) : VectorF(0, -3, 0));
    obj->deleteObject();
    server->sendPacket();
  }
}

TEST_F(RopeTest, ARopeHeMayNotTakePushesHimOffWithinThreeBelow) {
  // The post beside him is the contact; the rope hangs below, out of reach.
  place(makeSceneryData("Post", "post", ""), Point3F(0.9f, 0, 4));
  struct Row {
    F32 below;
    bool interact;
    bool pushed;
  } rows[] = {{2.9f, false, true}, {3.1f, false, false}, {2.9f, true, false}};
  S32 n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.below << (r.interact ? " with leave" : ""));
    const std::string name = "Hang" + std::to_string(n++);
    // Its top r.below under his feet.
    StaticShape* obj = rope(name.c_str(), Point3F(0, 0, 5 - r.below - 0.45f));
    ASSERT_NE(obj, nullptr);
    stand(Point3F(0, 0, 5));
    hero->movementFlags() = Player::PlayerMovementFlags();
    hero->setVelocity(VectorF(0, 0, 0));
    Player::variables().interact = r.interact;
    search();
    EXPECT_EQ(hero->getVelocity(), r.pushed ? VectorF(-2, 0, 1) : VectorF(0, 0, 0));
    EXPECT_FALSE(hero->movementFlags().onRope);
    obj->deleteObject();
    server->sendPacket();
  }
}

TEST_F(RopeTest, TheRideChangesNothingWithoutARopeUnderTheHero) {
  place(makeSceneryData("Post", "post", ""), Point3F(0.9f, 0, 4));
  // Another shape with nodes under him, placed so that its nodes would let him go.
  place(makeSceneryData("Beam", "beam", "Ladder"), Point3F(0, 20, 2));
  for (const Point3F& at : {Point3F(0, 0, 5), Point3F(0, 17.5f, 2.5f)}) {
    SCOPED_TRACE(at.y);
    stand(at, M_PI_F);
    hero->movementFlags() = Player::PlayerMovementFlags();
    hero->movementFlags().onRope = true;
    Player::interaction().ropeSlideStopped = false;
    hero->setVelocity(VectorF(0, -3, 0));
    search();
    EXPECT_TRUE(hero->movementFlags().onRope);
    EXPECT_FALSE(Player::interaction().ropeSlideStopped);
    EXPECT_EQ(sectionCalls(), std::vector<std::string>{});
    EXPECT_EQ(hero->placements, 0);
    EXPECT_EQ(hero->getVelocity(), VectorF(0, -3, 0));
  }
}

}  // namespace
