// The hero's planks and ledges through his contact search: the reach of the ray under him, the
// calls on stepping on, the turn on a ledge, and stepping off.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/sceneryFixture.h"

namespace {

class PlankTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    // Top at z = 0, long along y.
    addSceneryShape("board", Box3F(-0.5f, -3, -0.2f, 0.5f, 3, 0));
    addSceneryShape("post", Box3F(-0.5f, -0.5f, -3, 0.5f, 0.5f, 3));
    plank = makeSceneryData("Board", "board", "Plank");
    ledge = makeSceneryData("Ledge", "board", "Skirt");
    post = makeSceneryData("Post", "post", "");
  }
  void expectSpeeds(F32 forward, F32 backward, F32 side) {
    EXPECT_FLOAT_EQ(data->maxForwardSpeed, forward);
    EXPECT_FLOAT_EQ(data->maxBackwardSpeed, backward);
    EXPECT_FLOAT_EQ(data->maxSideSpeed, side);
  }
  StaticShapeData* plank = nullptr;
  StaticShapeData* ledge = nullptr;
  StaticShapeData* post = nullptr;
};

TEST_F(PlankTest, TheRayUnderTheHeroIsTwoUnitsLong) {
  // The post beside him is the contact that opens the section; the board lies below.
  place(post, Point3F(0.9f, 0, 0));
  place(plank, Point3F(0, 0, 0));
  for (F32 height : {1.99f, 2.0f, 2.01f}) {
    SCOPED_TRACE(height);
    stand(Point3F(0, 0, height));
    hero->movementFlags() = Player::PlayerMovementFlags();
    data->maxForwardSpeed = data->maxBackwardSpeed = data->maxSideSpeed = 9.0f;
    search();
    const bool found = height < 2.0f;
    EXPECT_EQ(hero->movementFlags().onPlank, found);
    if (found)
      expectSpeeds(0.6f, 0.6f, 9.0f);
    else
      expectSpeeds(2.62f, 4.0f, 3.5f);
  }
}

TEST_F(PlankTest, SteppingOnCallsTheScriptsOnce) {
  place(plank, Point3F(0, 0, 0));
  place(ledge, Point3F(5, 0, 0));
  stand(Point3F(0, 0, 0));
  Player::PlayerMovementFlags& f = hero->movementFlags();
  f.onLedge = f.onRope = true;
  for (S32 move = 0; move < 3; move++)
    search();
  EXPECT_EQ(sectionCalls(), std::vector<std::string>{"plankcontrols"});
  EXPECT_TRUE(f.onPlank);
  EXPECT_FALSE(f.onLadder || f.onPipe || f.onLedge || f.onRope);

  stand(Point3F(5, 0, 0), M_PI_F);
  hero->setHead(Point3F(0.2f, 0, 0.5f));
  search();
  EXPECT_EQ(sectionCalls(), (std::vector<std::string>{"ledgecontrols", "resetplayercontrols"}));
  EXPECT_EQ(hero->getHead().z, 0.0f);
  EXPECT_TRUE(f.onLedge);
  EXPECT_FALSE(f.onPlank);
  scripts.clear();
  hero->setHead(Point3F(0.2f, 0, 0.5f));
  search();
  search();
  EXPECT_EQ(sectionCalls(), std::vector<std::string>{});
  EXPECT_EQ(hero->getHead().z, 0.5f);
  expectSpeeds(0.8f, 0.8f, 0.6f);
}

TEST_F(PlankTest, OnALedgeTheHeroTurnsAStepTowardFacingAwayFromIt) {
  struct Row {
    const char* name;
    F32 ledgeYaw;
    F32 heroYaw;
    bool turns;
  } rows[] = {
      {"side on", 0.0f, M_PI_F / 2, true},
      {"turned ledge", M_PI_F / 4, 0.3f, true},
      // The ledge faces +y: the hero should face -y, as he does within the tolerance.
      {"already facing away", 0.0f, M_PI_F, false},
      {"facing away but for 0.0002", 0.0f, M_PI_F + 0.0002f, true},
      // Facing the very way of the ledge's axis, the step shortens his facing and never turns him.
      {"facing along the ledge's axis", 0.0f, 0.0f, true},
  };
  S32 n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Point3F at(10.0f * F32(n++), 0, 0);
    StaticShape* obj = place(ledge, at, r.ledgeYaw);
    ASSERT_NE(obj, nullptr);
    stand(at, r.heroYaw);
    const VectorF f = hero->getTransform().getForwardVector();
    const VectorF g = obj->getTransform().getForwardVector();
    const VectorF stepped = f + (-g - f) * 0.05f;
    search();
    EXPECT_EQ(hero->placements, r.turns ? 1 : 0);
    const F32 want = r.turns ? -std::atan2(-stepped.x, stepped.y) : r.heroYaw;
    EXPECT_NEAR(std::remainder(yawOf(hero) - want, 2 * M_PI_F), 0.0f, 1e-5f);
    EXPECT_EQ(hero->getPosition(), at);
    EXPECT_TRUE(hero->movementFlags().onLedge);
  }
  // Move after move he comes round to face away from the ledge.
  stand(Point3F(0, 0, 0), M_PI_F / 2);
  for (S32 move = 0; move < 400; move++)
    search();
  EXPECT_NEAR(std::remainder(yawOf(hero) - M_PI_F, 2 * M_PI_F), 0.0f, 1e-3f);
}

TEST_F(PlankTest, NothingUnderTheHeroRestoresTheRunSpeedsQuietly) {
  place(post, Point3F(0.9f, 0, 0));
  place(ledge, Point3F(0, 0, 0));
  place(plank, Point3F(0, 0, 0.5f));
  // On the ledge first.
  stand(Point3F(0, -2, 0), M_PI_F);
  search();
  ASSERT_TRUE(hero->movementFlags().onLedge);
  expectSpeeds(0.8f, 0.8f, 0.6f);

  // The plank above it is met first: the side speed of the ledge stays.
  stand(Point3F(0, -2, 0.5f), M_PI_F);
  search();
  EXPECT_TRUE(hero->movementFlags().onPlank);
  EXPECT_FALSE(hero->movementFlags().onLedge);
  EXPECT_EQ(sectionCalls(), std::vector<std::string>{"plankcontrols"});
  expectSpeeds(0.6f, 0.6f, 0.6f);

  // Off the end of both boards, still in reach of them.
  stand(Point3F(0, 3.6f, 0.5f), M_PI_F);
  search();
  EXPECT_FALSE(hero->movementFlags().onPlank || hero->movementFlags().onLedge);
  expectSpeeds(2.62f, 4.0f, 3.5f);
  EXPECT_EQ(scripts.countOf("onEndClimb"), 0u);
}

}  // namespace
