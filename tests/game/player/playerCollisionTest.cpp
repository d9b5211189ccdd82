// The position integration: landings and their Recover, stepping, sliding, the polygon-soup
// rule, collision callbacks, the working set and the cheap paths, displacement, the mission area
// and the player's own collision geometry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/collisionStats.h"
#include "collision/earlyOutPolyList.h"
#include "console/console.h"
#include "game/player/playerWorld.h"
#include "sceneGraph/container.h"
#include "sceneGraph/rayInfo.h"

namespace {

class PlayerCollisionTest : public PlayerWorldTest {
 protected:
  void SetUp() override {
    PlayerWorldTest::SetUp();
    floor = addFloor();
    ASSERT_NE(floor, nullptr);
    resetCollisionStats();
  }
  WorldBlock* floor = nullptr;
};

TEST_F(PlayerCollisionTest, LandingSpeedChoosesTheRecoverTicks) {
  PlayerData* data = makeWalkerData("LanderData", "minImpactSpeed = 10; recoverDelay = 30;");
  scripts.define("LanderData", "onImpact");
  struct Case {
    F32 speed;
    bool recover;
    S32 ticks;
    bool sound;
  } cases[] = {
      {3.0f, false, 0, false},   // below a third of minImpactSpeed
      {5.0f, false, 0, true},    // loud, but no Recover
      {10.2f, true, 1, true},    // just above minImpactSpeed
      {15.0f, true, 17, true},   // 1 + floor(30 * 5 / 9)
      {19.0f, true, 30, true},   // 1.9 x minImpactSpeed: the full delay
      {30.0f, true, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Player* p = placePlayer(data, Point3F(0, 0, 0.05f));
    scripts.clear();
    integrate(p, VectorF(0, 0, -c.speed));
    // Backed off 0.01 from the floor, then the 0.01 rebound over what was left of the tick.
    const F32 hitTime = 0.05f / c.speed;
    EXPECT_NEAR(p->getPosition().z, 0.01f + 0.01f * (Player::TickSec - hitTime), 1e-4f);
    EXPECT_NEAR(p->getVelocity().z, 0.01f, 1e-4f);
    EXPECT_EQ(p->getState() == Player::RecoverState, c.recover);
    if (c.recover) {
      EXPECT_EQ(p->getRecoverTicks(), c.ticks);
    }
    EXPECT_EQ(p->getImpactSound(), c.sound ? 1 : 0);
    EXPECT_EQ(scripts.countOf("PlayerImpact"), c.recover ? 1u : 0u);
    const std::vector<ScriptRecorder::Call> impacts = scripts.callsTo("onImpact");
    ASSERT_EQ(impacts.size(), c.speed > 10.0f ? 1u : 0u);
    if (!impacts.empty()) {
      // The object form: the script learns what was hit.
      EXPECT_EQ(impacts[0].args[1], p->getIdString());
      EXPECT_EQ(impacts[0].args[2], floor->getIdString());
    }
    p->deleteObject();
  }
}

TEST_F(PlayerCollisionTest, WalkingIntoALowStepClimbsItAndKeepsGoing) {
  addStep(1.0f, 0.4f);
  Player* p = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  integrate(p, VectorF(0, 5, 0));
  EXPECT_NEAR(p->getPosition().z, 0.41f, 1e-4f);
  EXPECT_GT(p->getPosition().y, 0.45f + 5 * Player::TickSec - 0.02f);
  EXPECT_NEAR(p->getVelocity().y, 5.0f, 1e-4f);
}

TEST_F(PlayerCollisionTest, AHighWallIsSlidAlong) {
  addWall(1.0f, 2.0f);
  Player* p = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  integrate(p, VectorF(3, 5, 0));
  EXPECT_NEAR(p->getPosition().z, 0.01f, 1e-4f);
  EXPECT_NEAR(p->getPosition().y, 0.4912f, 1e-4f);
  EXPECT_GT(p->getPosition().x, 0.09f);
  EXPECT_NEAR(p->getVelocity().y, -0.01f, 1e-4f);
  EXPECT_NEAR(p->getVelocity().x, 3.0f, 1e-4f);
}

}  // namespace
