// The scripted rotation modes that turn the hero's body away from a fixed view, and the ease
// that brings his head back behind him.

#include <gtest/gtest.h>

#include "console/console.h"
#include "game/player/playerFixture.h"

namespace {

class PlayerMoveModeTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    heroData = makePlayerData("DorunData", "shapeFile = \"shapes/hero.sbt\";");
    gruntData = makePlayerData("GruntData", "shapeFile = \"shapes/hero.sbt\";");
    ASSERT_TRUE(heroData && gruntData);
    hero = makePlayer(heroData, "Hero");
    ASSERT_NE(hero, nullptr);
  }
  void place(Player* obj, F32 body, F32 head) {
    obj->setPosition(Point3F(0, 0, 0), Point3F(0, 0, body));
    obj->setHead(Point3F(0, 0, head));
  }
  // Runs the move update for a number of ticks and counts those that turned the body.
  S32 ticksTurning(Player* obj, S32 ticks) {
    S32 turning = 0;
    const Move still = NullMove;
    for (S32 i = 0; i < ticks; i++) {
      const F32 before = obj->getRotation().z;
      obj->updateMove(&still);
      if (obj->getRotation().z != before)
        turning++;
      EXPECT_NEAR(obj->getRotation().z + obj->getHead().z, viewYaw, 1e-5f) << "tick " << i;
    }
    return turning;
  }
  static void setMode(S32 mode) { Con::setIntVariable("playermove", mode); }

  PlayerData* heroData = nullptr;
  PlayerData* gruntData = nullptr;
  Player* hero = nullptr;
  F32 viewYaw = 0.0f;
};

TEST_F(PlayerMoveModeTest, EachModeTurnsForItsFixedNumberOfTicksWithTheViewKept) {
  struct Case {
    S32 mode;
    S32 ticks;
    F32 bodyTurn;
  };
  const Case cases[] = {{1, 26, -2.6f}, {2, 26, 2.6f}, {3, 14, -1.4f}, {4, 14, 1.4f}};
  for (const Case& c : cases) {
    Player::resetGlobals();
    place(hero, 0.2f, 0.3f);
    viewYaw = 0.5f;
    setMode(c.mode);
    EXPECT_EQ(ticksTurning(hero, 40), c.ticks) << c.mode;
    EXPECT_EQ(hero->getPlayerMoveMode(), c.mode);
    // The first tick folded the head's 0.3 into the body.
    EXPECT_NEAR(hero->getRotation().z, 0.5f + c.bodyTurn, 1e-4f) << c.mode;
    EXPECT_NEAR(hero->getHead().z, -c.bodyTurn, 1e-4f) << c.mode;
  }
}

TEST_F(PlayerMoveModeTest, OnlyTheHerosOwnMovesTurnAndAnUnknownModeIsWrittenBackAsNone) {
  setMode(1);
  Player* grunt = makePlayer(gruntData);
  AIPlayerProbe* enemy = registerInRoot(new AIPlayerProbe, heroData, "Enemy");
  ASSERT_TRUE(grunt && enemy);
  for (Player* obj : {grunt, static_cast<Player*>(enemy)}) {
    place(obj, 0.0f, 0.0f);
    EXPECT_EQ(ticksTurning(obj, 5), 0);
  }
  EXPECT_EQ(Con::getIntVariable("playermove"), 1);

  for (S32 bad : {7, -1, 5}) {
    Player::resetGlobals();
    place(hero, 0.2f, 0.3f);
    viewYaw = 0.5f;
    setMode(bad);
    const Move still = NullMove;
    hero->updateMove(&still);
    EXPECT_EQ(Con::getIntVariable("playermove"), 0) << bad;
    EXPECT_EQ(hero->getPlayerMoveMode(), 0) << bad;
    // No mode: the head only starts its ease on this tick.
    EXPECT_FLOAT_EQ(hero->getRotation().z, 0.2f) << bad;
    EXPECT_FLOAT_EQ(hero->getHead().z, 0.3f) << bad;
  }
}

TEST_F(PlayerMoveModeTest, ChoosingAModeAgainRestartsItAndNoneResetsThePairs) {
  place(hero, 0.0f, 0.0f);
  setMode(1);
  EXPECT_EQ(ticksTurning(hero, 30), 26);
  // Staying on mode 1 turns no more; one tick of mode 2 and back starts mode 1 over.
  EXPECT_EQ(ticksTurning(hero, 5), 0);
  setMode(2);
  EXPECT_EQ(ticksTurning(hero, 1), 1);
  setMode(1);
  EXPECT_EQ(ticksTurning(hero, 30), 26);

  setMode(0);
  hero->applyPlayerMoveMode();
  const Player::RotationEasing& e = Player::rotationEasing();
  EXPECT_EQ(e.modeBody, Point3F(0, 0, 0));
  EXPECT_EQ(e.modeBodyTarget, Point3F(0, 0, 0));
  EXPECT_EQ(e.modeHead, Point3F(0, 0, 0));
  EXPECT_EQ(e.modeHeadTarget, Point3F(0, 0, 0));
  for (bool started : e.modeStarted)
    EXPECT_FALSE(started);
}

TEST_F(PlayerMoveModeTest, TheHeadEasesBackInHalvesAndTheBodyTakesTheView) {
  place(hero, 0.25f, 2.0f);
  hero->easePlayerMoveRotation();
  // Starting the ease is all the first call does.
  EXPECT_FLOAT_EQ(hero->getHead().z, 2.0f);
  EXPECT_FLOAT_EQ(hero->getRotation().z, 0.25f);
  const F32 heads[] = {1.0f, 0.5f, 0.0f};
  const F32 bodies[] = {1.25f, 1.75f, 2.25f};
  for (S32 i = 0; i < 3; i++) {
    hero->easePlayerMoveRotation();
    EXPECT_FLOAT_EQ(hero->getHead().z, heads[i]) << i;
    EXPECT_FLOAT_EQ(hero->getRotation().z, bodies[i]) << i;
  }
  // With the head back the pairs are cleared for the next ease.
  hero->easePlayerMoveRotation();
  const Player::RotationEasing& e = Player::rotationEasing();
  EXPECT_EQ(e.easeBody.x + e.easeBodyTarget.x + e.easeHead.x + e.easeHeadTarget.x, 0.0f);

  // A mode in force stops an ease and clears its pairs, and leaves body and head alone.
  place(hero, 0.25f, 2.0f);
  hero->easePlayerMoveRotation();
  ASSERT_NE(e.easeBodyTarget.x, 0.0f);
  setMode(3);
  hero->easePlayerMoveRotation();
  EXPECT_EQ(e.easeBody.x + e.easeBodyTarget.x + e.easeHead.x + e.easeHeadTarget.x, 0.0f);
  EXPECT_FLOAT_EQ(hero->getHead().z, 2.0f);
  EXPECT_FLOAT_EQ(hero->getRotation().z, 0.25f);
}

}  // namespace
