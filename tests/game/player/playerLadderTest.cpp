// The hero's ladders and pipes through his contact search: where a mount puts him, the end of
// the search at a ladder too short to take from the top, the scripts' calls, the checks at the
// top, the vehicle ladders and the mount ray meeting other scenery.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/sceneryFixture.h"
#include "game/trigger.h"

namespace {

// The ladders stand at (0, 2, 0); the rays see the space in front of the rungs (y from 1.4),
// the hero collides with the rungs (y from 1.9). node1 is the foot, 0.5 in front of the rungs.
const Point3F LadderAt(0, 2, 0);

class LadderTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    const Box3F rungs(-0.5f, -0.1f, 0, 0.5f, 0.1f, 4);
    const Box3F body(-0.5f, -0.6f, 0, 0.5f, 0.1f, 4);
    addSceneryShape("ladder", body, rungs, true, Point3F(0, -0.5f, 0), Point3F(0, -0.5f, 4));
    addSceneryShape("shortLadder", Box3F(-0.5f, -0.6f, 0, 0.5f, 0.1f, 1.5f), Box3F(-0.5f, -0.1f, 0, 0.5f, 0.1f, 1.5f),
                    true, Point3F(0, -0.5f, 0), Point3F(0, -0.5f, 1.5f));
    // The foot node straight under the origin: no level direction at all.
    addSceneryShape("pole", body, rungs, true, Point3F(0, 0, 0), Point3F(0, 0, 4));
    // Reaching below its origin, for rays from a hero standing lower than that.
    addSceneryShape("deepLadder", Box3F(-0.5f, -0.6f, -0.5f, 0.5f, 0.1f, 4), Box3F(-0.5f, -0.1f, -0.5f, 0.5f, 0.1f, 4),
                    true, Point3F(0, -0.5f, 0), Point3F(0, -0.5f, 4));
    addSceneryShape("crate", Box3F(-0.5f, -0.5f, 0, 0.5f, 0.5f, 1));
    Player::variables().interact = true;
  }
  StaticShape* ladder(const char* dataName, const char* shape, const char* type) {
    StaticShapeData* d = nullptr;
    if (!Sim::findObject(dataName, d))
      d = makeSceneryData(dataName, shape, type);
    return place(d, LadderAt);
  }
  void expectAt(const Point3F& want) {
    const Point3F at = hero->getPosition();
    EXPECT_NEAR(at.x, want.x, 1e-4f);
    EXPECT_NEAR(at.y, want.y, 1e-4f);
    EXPECT_NEAR(at.z, want.z, 1e-4f);
  }
  void expectSpeeds(F32 forward, F32 backward, F32 side) {
    EXPECT_FLOAT_EQ(data->maxForwardSpeed, forward);
    EXPECT_FLOAT_EQ(data->maxBackwardSpeed, backward);
    EXPECT_FLOAT_EQ(data->maxSideSpeed, side);
  }
  S32 flagCount() {
    const Player::PlayerMovementFlags& f = hero->movementFlags();
    return S32(f.onLadder) + f.onPipe + f.onPlank + f.onLedge + f.onRope;
  }
};

TEST_F(LadderTest, MountPlacesTheHeroByTheNearerEnd) {
  struct Row {
    const char* name;
    const char* shape;
    const char* type;
    Point3F from;
    bool mounts;
    Point3F to;
  } rows[] = {
      {"nearer the foot", "ladder", "Ladder", Point3F(0, 1.3f, 0.2f), true, Point3F(0, 1.5f, 0.75f)},
      {"as near to both ends", "ladder", "Ladder", Point3F(0, 1.3f, 2), true, Point3F(0, 1.65f, 3.2f)},
      {"straight, nearer the top", "ladder", "Ladder", Point3F(0, 1.3f, 3.5f), true, Point3F(0, 1.65f, 3.2f)},
      {"angled, nearer the top", "ladder", "AngledLadder", Point3F(0, 1.3f, 3.5f), true, Point3F(0, 2, 0.75f)},
      {"angled, nearer the foot", "ladder", "AngledLadder", Point3F(0, 1.3f, 0.2f), true, Point3F(0, 1.5f, 0.75f)},
      {"straight, no level direction", "pole", "Ladder", Point3F(0, 1.3f, 3.5f), true, Point3F(0, 2, 3.2f)},
      {"straight, too short from the top", "shortLadder", "Ladder", Point3F(0, 1.3f, 1.2f), false, Point3F()},
  };
  S32 n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string dataName = "Ladder" + std::to_string(n++);
    StaticShape* obj = ladder(dataName.c_str(), r.shape, r.type);
    ASSERT_NE(obj, nullptr);
    stand(r.from, M_PI_F / 2);
    hero->movementFlags() = Player::PlayerMovementFlags();
    search();
    EXPECT_EQ(hero->movementFlags().onLadder, r.mounts);
    if (r.mounts) {
      expectAt(r.to);
      EXPECT_NEAR(yawOf(hero), 0.0f, 1e-5f);   // facing the rungs
      EXPECT_TRUE(std::isfinite(hero->getTransform().m[0]));
      EXPECT_EQ(Player::shared().onAngledLadder, !dStrcmp(r.type, "AngledLadder"));
    } else {
      EXPECT_EQ(hero->placements, 0);
      EXPECT_EQ(scripts.countOf("onStartClimb"), 0u);
    }
    obj->deleteObject();
    server->sendPacket();
  }
}

TEST_F(LadderTest, ALadderTooShortFromTheTopEndsTheWholeSearch) {
  Con::evaluate("datablock TriggerData(ZoneData) {};");
  scripts.define("ZoneData", "onEnterTrigger");
  for (const char* shape : {"shortLadder", "ladder"}) {
    SCOPED_TRACE(shape);
    StaticShape* obj = ladder(shape, shape, "Ladder");
    ASSERT_NE(obj, nullptr);
    // Made after the ladder, so later in the hero's contacts.
    Con::evaluate("new Trigger(Zone) { dataBlock = ZoneData; polyhedron = \"-2 -2 0 4 0 0 0 4 0 0 0 4\"; };");
    stand(Point3F(0, 1.3f, 1.2f));
    hero->movementFlags() = Player::PlayerMovementFlags();
    search();
    const bool isShort = !dStrcmp(shape, "shortLadder");
    EXPECT_EQ(scripts.countOf("onEnterTrigger"), isShort ? 0u : 1u);
    EXPECT_EQ(hero->movementFlags().onLadder, !isShort);
    if (isShort) {
      EXPECT_FALSE(run);
      EXPECT_FALSE(jump);
    }
    obj->deleteObject();
    Sim::findObject("Zone")->deleteObject();
    server->sendPacket();
  }
}

TEST_F(LadderTest, AScriptDeletingTheLadderOnTheWayLeavesTheSearchToGoOn) {
  Con::evaluate("datablock TriggerData(ZoneData) {};");
  scripts.define("ZoneData", "onEnterTrigger");
  SimObjectPtr<StaticShape> obj = ladder("Plain", "ladder", "Ladder");
  ASSERT_TRUE(bool(obj));
  Con::evaluate("new Trigger(Zone) { dataBlock = ZoneData; polyhedron = \"-2 -2 0 4 0 0 0 4 0 0 0 4\"; };");
  scripts.define(nullptr, "resetplayercontrols", [&obj](SimObject*, const ScriptRecorder::Call&) {
    if (obj)
      obj->deleteObject();
    return std::string();
  });
  stand(Point3F(0, 1.3f, 0.2f));
  search();
  EXPECT_FALSE(bool(obj));
  // The client's ladder, which the mount ray met, still stands until the next packet.
  EXPECT_TRUE(hero->movementFlags().onLadder);
  EXPECT_EQ(scripts.countOf("onEnterTrigger"), 1u);
}

TEST_F(LadderTest, MountCallsTheScriptsAndHoldsOneFlag) {
  struct Row {
    const char* type;
    VectorF velocity;
    bool Player::PlayerMovementFlags::*flag;
    U32 action;
  } rows[] = {
      {"Ladder", VectorF(0, 0, 0), &Player::PlayerMovementFlags::onLadder, Player::ClimbIdleAnim},
      {"AngledLadder", VectorF(0, 0, 0), &Player::PlayerMovementFlags::onLadder, Player::ClimbIdleAnim},
      {"Pipe", VectorF(0, 1, 0), &Player::PlayerMovementFlags::onPipe, Player::PipeIdleClimbAnim},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    StaticShape* obj = ladder(r.type, "ladder", r.type);
    ASSERT_NE(obj, nullptr);
    stand(Point3F(0, 1.3f, 0.2f));
    Player::PlayerMovementFlags& f = hero->movementFlags();
    f = Player::PlayerMovementFlags();
    f.onPlank = f.onLedge = true;
    hero->setHead(Point3F(0.1f, 0, 0.7f));
    hero->setVelocity(VectorF(3, 3, 3));
    search();
    // The rope section, after the ladder's, sees the same shape and resets the controls again.
    const std::vector<std::string> want = {"resetplayercontrols", "onStartClimb", "climbcontrols", "resetplayercontrols"};
    EXPECT_EQ(sectionCalls(), want);
    const std::vector<ScriptRecorder::Call> start = scripts.callsTo("onStartClimb");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].args, (std::vector<std::string>{data->getIdString(), hero->getIdString(), r.type}));
    EXPECT_EQ(flagCount(), 1);
    EXPECT_TRUE(f.*r.flag);
    EXPECT_EQ(hero->getHead().z, 0.0f);
    EXPECT_EQ(hero->getHead().x, 0.1f);
    EXPECT_EQ(hero->getVelocity(), r.velocity);
    EXPECT_EQ(hero->getActionAnimation().action, r.action);
    EXPECT_FALSE(hero->getActionAnimation().waitForEnd);
    obj->deleteObject();
    server->sendPacket();
  }
}

TEST_F(LadderTest, PipeMountPlacesTheHeroAtItsEnds) {
  ASSERT_NE(ladder("Pipe", "ladder", "Pipe"), nullptr);
  stand(Point3F(0, 1.3f, 0.2f), M_PI_F / 2);
  search();
  ASSERT_TRUE(hero->movementFlags().onPipe);
  expectAt(Point3F(0, 1.45f, 0));   // 0.1 of the way back from the foot node
  EXPECT_NEAR(yawOf(hero), 0.0f, 1e-5f);

  stand(Point3F(0, 1.3f, 3.5f), M_PI_F / 2);
  hero->movementFlags() = Player::PlayerMovementFlags();
  search();
  ASSERT_TRUE(hero->movementFlags().onPipe);
  expectAt(Point3F(0, 1.5f, 4));   // node2 itself
}

TEST_F(LadderTest, TopChecksHoldDropOrLetTheHeroOver) {
  struct Row {
    const char* name;
    const char* type;
    Point3F at;
    bool interact;
    bool holds;
    U32 endClimbs;
    U32 blocks;
    F32 forward, backward;
  } rows[] = {
      // Head ray ahead hits, the ray down from it too: still climbing.
      {"ladder, both hit", "Ladder", Point3F(0, 1.5f, 1), true, true, 0, 0, 1.0f, 1.0f},
      // Too far back from the rungs for the ray down to meet them.
      {"ladder, down ray misses", "Ladder", Point3F(0, 1.25f, 1), true, false, 1, 0, 2.62f, 4.0f},
      {"ladder, head above the top", "Ladder", Point3F(0, 1.5f, 3), true, false, 1, 0, 2.62f, 4.0f},
      {"ladder, head above, down ray would hit", "Ladder", Point3F(0, 1.5f, 2.6f), true, false, 1, 0, 2.62f, 4.0f},
      {"ladder, mounting not allowed", "Ladder", Point3F(0, 1.5f, 3), false, false, 1, 0, 2.62f, 4.0f},
      {"pipe, both hit", "Pipe", Point3F(0, 1.5f, 1), true, true, 0, 0, 1.0f, 1.0f},
      {"pipe, down ray misses", "Pipe", Point3F(0, 1.25f, 1), true, false, 1, 0, 2.62f, 4.0f},
      {"pipe, head above the end", "Pipe", Point3F(0, 1.5f, 2.5f), true, true, 0, 1, 1.0f, 1.0f},
      {"pipe, head above, down ray would hit", "Pipe", Point3F(0, 1.5f, 2.1f), true, true, 0, 1, 1.0f, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StaticShape* obj = ladder(r.type, "ladder", r.type);
    ASSERT_NE(obj, nullptr);
    const bool pipe = !dStrcmp(r.type, "Pipe");
    stand(r.at);
    Player::PlayerMovementFlags& f = hero->movementFlags();
    f = Player::PlayerMovementFlags();
    (pipe ? f.onPipe : f.onLadder) = true;
    Player::variables().interact = r.interact;
    data->maxForwardSpeed = data->maxBackwardSpeed = 7.0f;
    data->maxSideSpeed = 0.6f;
    search();
    EXPECT_EQ(pipe ? f.onPipe : f.onLadder, r.holds);
    if (r.holds) {
      EXPECT_EQ(flagCount(), 1);
    }
    EXPECT_EQ(scripts.countOf("onEndClimb"), r.endClimbs);
    EXPECT_EQ(scripts.countOf("blockforward"), r.blocks);
    expectSpeeds(r.forward, r.backward, r.holds ? 0.6f : 3.5f);
    EXPECT_EQ(scripts.countOf("onStartClimb"), 0u);
    const bool over = !pipe && r.at.z + 1.5f > 4.0f;
    if (over) {
      expectAt(r.at + Point3F(0, 0.75f, 2.0f));
      EXPECT_EQ(hero->getActionAnimation().action, U32(Player::OnEndOfClimbAnim));
      EXPECT_TRUE(hero->getActionAnimation().waitForEnd);
    } else {
      expectAt(r.at);
    }
    obj->deleteObject();
    server->sendPacket();
  }
}

TEST_F(LadderTest, WithoutLeaveToInteractNothingIsMounted) {
  ASSERT_NE(ladder("Plain", "ladder", "Ladder"), nullptr);
  Player::variables().interact = false;
  stand(Point3F(0, 1.3f, 0.2f));
  search();
  EXPECT_EQ(sectionCalls(), std::vector<std::string>{});
  EXPECT_EQ(flagCount(), 0);
  EXPECT_EQ(hero->placements, 0);
}

TEST_F(LadderTest, AVehicleLadderSeenFromAboveSwitchesMountingOff) {
  for (F32 z : {0.5f, -0.3f}) {
    SCOPED_TRACE(z);
    Player::variables().interact = true;
    // The bus ladder first in the contacts, a plain ladder beside it.
    StaticShape* bus = ladder("busLadder", "deepLadder", "Ladder");
    StaticShape* plain = place(makeSceneryData(z > 0 ? "PlainA" : "PlainB", "deepLadder", "Ladder"), Point3F(0.3f, 2, 0));
    ASSERT_NE(bus, nullptr);
    ASSERT_NE(plain, nullptr);
    stand(Point3F(0, 1.3f, z));
    hero->movementFlags() = Player::PlayerMovementFlags();
    search();
    EXPECT_EQ(Player::variables().interact, z < 0);
    EXPECT_EQ(scripts.countOf("onStartClimb"), z < 0 ? 1u : 0u);
    bus->deleteObject();
    plain->deleteObject();
    server->sendPacket();
  }
}

TEST_F(LadderTest, OtherSceneryOnTheMountRayResetsTheControlsEveryMove) {
  place(makeSceneryData("Box", "crate", ""), Point3F(0, 0.9f, 0));
  stand(Point3F(0, 0, 0));
  for (S32 move = 0; move < 3; move++)
    search();
  // Each move, the ladder section's mount ray and the rope section's grab ray.
  EXPECT_EQ(scripts.countOf("resetplayercontrols"), 6u);
  EXPECT_EQ(flagCount(), 0);

  place(makeSceneryData("Box2", "crate", ""), Point3F(0.9f, 0, 0));
  stand(Point3F(0, 0, 0));
  search();
  EXPECT_EQ(scripts.countOf("resetplayercontrols"), 4u);
}

TEST_F(LadderTest, EachMoveOnALadderSlowsTheHeroUntilTheGroundRayRestoresIt) {
  ASSERT_NE(ladder("Plain", "ladder", "Ladder"), nullptr);
  stand(Point3F(0, 1.3f, 0.2f));
  data->maxSideSpeed = 3.5f;
  search();
  ASSERT_TRUE(hero->movementFlags().onLadder);
  // Placed at the foot node, inside the shape's box: the plank section's ray meets the ladder.
  search();
  expectSpeeds(1.0f, 1.0f, 3.5f);

  // Held back from the rungs but still on them, the ray under him misses: the plank section
  // restores the run speeds in the same move.
  stand(Point3F(0, 1.35f, 1));
  hero->movementFlags() = Player::PlayerMovementFlags();
  hero->movementFlags().onLadder = true;
  data->maxForwardSpeed = 9.0f;
  search();
  ASSERT_TRUE(hero->movementFlags().onLadder);
  expectSpeeds(2.62f, 4.0f, 3.5f);
}

}  // namespace
