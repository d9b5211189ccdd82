// The move update on real ground: resting on a floor and a slope, running along the slope, the
// run force while recovering or too tired, and the jump surface's clocks.

#include <gtest/gtest.h>

#include "game/player/playerWorld.h"
#include "math/mMathFn.h"

namespace {

class PlayerMoveGroundTest : public PlayerWorldTest {
 protected:
  void SetUp() override {
    PlayerWorldTest::SetUp();
    runner = makeWalkerData("RunnerData",
                            "mass = 9; runForce = 360; maxForwardSpeed = 4; drag = 0; maxEnergy = 100;"
                            "minRunEnergy = 5; runEnergyDrain = 1; recoverRunForceScale = 0.5; jumpDelay = 3;");
    ASSERT_NE(runner, nullptr);
  }
  // One move update as the tick runs it, with the working list built first.
  static void moveOnce(Player* player, const Move& move) {
    player->updateWorkingCollisionSet();
    player->updateMove(&move);
  }
  static Move forward() {
    Move m = NullMove;
    m.y = 1.0f;
    return m;
  }

  PlayerData* runner = nullptr;
};

TEST_F(PlayerMoveGroundTest, APlayerRestsOnAFloorAndOnASlope) {
  addFloor(0.0f);
  addSlope(10.0f, 30.0f);
  const F32 slopeZ = 2.0f * mTan(mDegToRad(30.0f));
  for (const Point3F& at : {Point3F(0, 0, 0), Point3F(0, 12, slopeZ)}) {
    Player* player = placePlayer(runner, at);
    ASSERT_NE(player, nullptr);
    player->setContactTimer(5);
    moveOnce(player, NullMove);
    // The ground takes gravity and the run force takes the rest: no speed at all.
    EXPECT_EQ(player->getVelocity(), Point3F(0, 0, 0)) << at.y;
    EXPECT_FALSE(player->movementFlags().falling) << at.y;
    EXPECT_EQ(player->getJumpSurfaceLastContact(), 0) << at.y;
    // Whole ticks keep him where he stands.
    for (S32 i = 0; i < 30; i++)
      player->processTick(&NullMove);
    EXPECT_NEAR(player->getPosition().z, at.z, 0.02f) << at.y;
    EXPECT_NEAR(player->getPosition().y, at.y, 0.02f) << at.y;
    player->deleteObject();
  }

  // Off the ground the contact clock runs.
  Player* flier = placePlayer(runner, Point3F(0, 0, 5));
  ASSERT_NE(flier, nullptr);
  flier->setContactTimer(0);
  moveOnce(flier, NullMove);
  moveOnce(flier, NullMove);
  EXPECT_NEAR(flier->getVelocity().z, 2 * -15.0f * 0.032f, 1e-5f);
  EXPECT_EQ(flier->getJumpSurfaceLastContact(), 2);
}

TEST_F(PlayerMoveGroundTest, UpASlopeTheRunFollowsTheSurface) {
  addSlope(10.0f, 30.0f);
  runner->runForce = 5000.0f;
  Player* player = placePlayer(runner, Point3F(0, 12, 2.0f * mTan(mDegToRad(30.0f))));
  ASSERT_NE(player, nullptr);
  player->setEnergyLevel(100.0f);
  moveOnce(player, forward());
  const Point3F v = player->getVelocity();
  const VectorF normal(0.0f, -mSin(mDegToRad(30.0f)), mCos(mDegToRad(30.0f)));
  EXPECT_NEAR(mDot(v, normal), 0.0f, 1e-4f);
  EXPECT_NEAR(v.len(), 4.0f, 1e-4f);
  EXPECT_GT(v.z, 0.0f);
  EXPECT_EQ(player->getJumpSurfaceNormal().z, normal.z);
}

TEST_F(PlayerMoveGroundTest, TheRunForceWhileRecoveringAndWhenTooTired) {
  addFloor(0.0f);
  const F32 force = 360.0f / 9.0f * 0.032f;
  struct Case {
    const char* what;
    bool recovering;
    F32 energy;
    F32 speedBefore;   // along y
    F32 speedAfter;
    F32 energyAfter;
  };
  // Recovering, the move asks for no motion: the run force only brakes, and at half strength.
  const Case cases[] = {
      {"running from rest", false, 50.0f, 0.0f, force, 49.0f},
      {"braking", false, 50.0f, 3.0f, 3.0f - force, 50.0f},
      {"recovering: half the brake, no run", true, 50.0f, 3.0f, 3.0f - force * 0.5f, 50.0f},
      {"too tired to run", false, 4.0f, 0.0f, 0.0f, 4.0f},
  };
  for (const Case& c : cases) {
    Player* player = placePlayer(runner, Point3F(0, 0, 0));
    ASSERT_NE(player, nullptr);
    player->setEnergyLevel(c.energy);
    player->setVelocity(Point3F(0, c.speedBefore, 0));
    if (c.recovering)
      player->setState(Player::RecoverState, 10);
    moveOnce(player, c.speedBefore == 0.0f || c.recovering ? forward() : NullMove);
    EXPECT_NEAR(player->getVelocity().y, c.speedAfter, 1e-4f) << c.what;
    EXPECT_NEAR(player->getVelocity().z, 0.0f, 0.002f) << c.what;
    EXPECT_FLOAT_EQ(player->getEnergyLevel(), c.energyAfter) << c.what;
    player->deleteObject();
  }
}

TEST_F(PlayerMoveGroundTest, AJumpFromTheFloorAndTheClocksAfterIt) {
  addFloor(0.0f);
  Player* player = placePlayer(runner, Point3F(0, 0, 0), "Runner");
  ASSERT_NE(player, nullptr);
  // Not the hero: no jump, but standing on a jump surface keeps the clock at 0.
  Move jump = NullMove;
  jump.trigger[2] = true;
  moveOnce(player, jump);
  EXPECT_EQ(player->getVelocity().z, 0.0f);
  EXPECT_EQ(player->getJumpSurfaceLastContact(), 0);

  PlayerData* heroData = makeWalkerData("DorunData", "mass = 9; drag = 0; jumpDelay = 3;");
  Player* hero = placePlayer(heroData, Point3F(5, 0, 0), "Hero");
  ASSERT_NE(hero, nullptr);
  moveOnce(hero, jump);
  // Off the ground by the jump's impulse; the floor took gravity.
  EXPECT_NEAR(hero->getVelocity().z, 75.0f / 9.0f, 1e-4f);
  EXPECT_EQ(hero->getJumpSurfaceLastContact(), 8);
  EXPECT_EQ(hero->getJumpDelay(), 3);
  EXPECT_EQ(hero->getActionAnimation().action, Player::JumpInPlaceAnim);
  // Still on the floor next move: the jump action ends, and the delay counts down on the surface.
  hero->setVelocity(Point3F(0, 0, 0));
  moveOnce(hero, NullMove);
  EXPECT_EQ(hero->getActionAnimation().action, Player::NullAction);
  EXPECT_EQ(hero->getJumpDelay(), 2);
  EXPECT_EQ(hero->getJumpSurfaceLastContact(), 0);
}

}  // namespace

TEST_F(PlayerMoveGroundTest, TheJetJumpPushesAndDrainsWhileTheTriggerIsDown) {
  PlayerData* jetter = makeWalkerData("JetterData",
                                      "mass = 9; drag = 0; maxEnergy = 100; jetJumpForce = 90; jetMinJumpEnergy = 10;"
                                      "jetJumpEnergyDrain = 5; jetMinJumpSpeed = 20; jetMaxJumpSpeed = 100;"
                                      "upResistSpeed = 500;");
  ASSERT_NE(jetter, nullptr);
  const F32 gravity = -15.0f * 0.032f;
  struct Case {
    const char* what;
    bool trigger;
    F32 energy, minJumpEnergy, riseBefore;
    bool jetting;
    F32 riseAfter, energyAfter;
  };
  const Case cases[] = {
      {"a jet jump", true, 50, 2, 0, true, gravity + 10.0f, 43},
      {"rising at 60: half the push", true, 50, 2, 60, true, 60 + gravity + 5.0f, 43},
      {"rising past the jet's top speed: no push, still the drain", true, 50, 2, 120, true, 120 + gravity, 48},
      {"too little energy", true, 9.9f, 2, 0, false, gravity, 9.9f},
      {"the drain runs dry", true, 10, 8, 0, false, gravity + 10.0f, 0},
      {"trigger up", false, 50, 2, 0, false, gravity, 50},
  };
  for (const Case& c : cases) {
    jetter->minJumpEnergy = c.minJumpEnergy;
    Player* player = placePlayer(jetter, Point3F(0, 0, 20));
    ASSERT_NE(player, nullptr);
    player->setEnergyLevel(c.energy);
    player->setVelocity(Point3F(0, 0, c.riseBefore));
    Move m = NullMove;
    m.trigger[1] = c.trigger;
    moveOnce(player, m);
    EXPECT_EQ(player->movementFlags().jetting, c.jetting) << c.what;
    EXPECT_NEAR(player->getVelocity().z, c.riseAfter, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(player->getEnergyLevel(), c.energyAfter) << c.what;
    player->deleteObject();
  }
}
