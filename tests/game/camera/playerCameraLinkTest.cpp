// The hero and the cameras: the player's SetCameraObject and CamUpdate, the camera modes that
// camera triggers and setups switch, the head pitch the advanced camera follows, and the bus
// delivery that a ticking player brings to the camera module.

#include <gtest/gtest.h>

#include <cstdio>

#include "console/console.h"
#include "game/camera/advancedCamera.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/camera.h"
#include "game/camera/cameraTrigger.h"
#include "game/camera/gameCamera.h"
#include "game/cms.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"

namespace {

class PlayerCameraLinkTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    CameraMotionState::reset();
    CameraFollowState::reset();
    CameraTriggerVariables::reset();
    CMS::reset();
    addFullShape("hero");
    data = makePlayerData("HeroData", "shapeFile = \"shapes/hero.sbt\";");
    ASSERT_NE(data, nullptr);
    hero = makePlayer(data, "Hero");
    ASSERT_NE(hero, nullptr);
    eval(
        "datablock AdvancedCameraData(AdvCamData) {}; new AdvancedCamera(Adv) { dataBlock = AdvCamData; };"
        "datablock CameraData(CamData) {}; new Camera(Free) { dataBlock = CamData; };");
    ASSERT_TRUE(Sim::findObject("Adv", adv));
    for (const char* mode : {"PLAYERCAM", "FREEFLYCAM", "FIXEDCAM", "SCRIPTEDFLYCAM", "SCRIPTEDPLAYERCAM"})
      scripts.define("Player", mode);
  }
  void TearDown() override {
    PlayerTest::TearDown();
    CameraMotionState::reset();
    CameraFollowState::reset();
    CameraTriggerVariables::reset();
    CMS::reset();
  }
  const char* eval(const std::string& script) { return Con::evaluate(script.c_str()); }
  // The mode methods the player called, in order.
  std::vector<std::string> modeCalls() {
    std::vector<std::string> out;
    for (const auto& call : scripts.calls()) out.push_back(call.name);
    scripts.clear();
    return out;
  }

  PlayerData* data = nullptr;
  Player* hero = nullptr;
  AdvancedCamera* adv = nullptr;
};

TEST_F(PlayerCameraLinkTest, ThePlayerHandsItsAdvancedCameraAMove) {
  // Without a camera nothing happens.
  eval("Hero.CamUpdate(0, -3, 3, 180, 90, 0, 0.5);");
  EXPECT_FALSE(CameraMotionState::get().moveRunning);
  EXPECT_STREQ(eval("return Hero.SetCameraObject(Adv);"), "");
  EXPECT_EQ(hero->getAdvancedCamera(), adv);
  eval("Hero.CamUpdate(0, -3, 3, 180, 90, 0, 0.5);");
  const CameraMotionState& m = CameraMotionState::get();
  EXPECT_TRUE(m.moveRunning);
  EXPECT_EQ(m.targetOffset, Point3F(0, -3, 3));
  EXPECT_NEAR(m.targetRotation.x, M_PI_F, 1e-6f);
  EXPECT_NEAR(m.targetRotation.z, M_PI_F / 2, 1e-6f);
  EXPECT_EQ(m.targetFov, 0.0f);
  EXPECT_EQ(m.moveSpeed, 0.5f);
  // Something that is no advanced camera: the lookup line, and the camera is gone.
  clearLines();
  eval("Hero.SetCameraObject(Free);");
  ASSERT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error)[0].rfind("Object not found ( ", 0), 0u);
  EXPECT_NE(linesAt(ConsoleLogEntry::Error)[0].find("engine/source/game/player/"), std::string::npos);
  EXPECT_EQ(hero->getAdvancedCamera(), nullptr);
}

TEST_F(PlayerCameraLinkTest, TriggersAndSetupsSwitchThePlayersCameraMode) {
  eval(
      "datablock CamTriggerData(ZoneData) {}; new CameraTrigger(Zone) { dataBlock = ZoneData; };"
      "datablock gameCamera(Setup) {};");
  EXPECT_STREQ(eval("return Zone.setplayerobj(Hero);"), "1");
  EXPECT_STREQ(eval("return Setup.setplayer(Hero);"), "1");
  const char* names[] = {"PLAYERCAM", "FREEFLYCAM", "FIXEDCAM", "SCRIPTEDFLYCAM", "SCRIPTEDPLAYERCAM"};
  for (S32 mode = 0; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    scripts.clear();
    eval("Zone.cammode = " + std::to_string(mode) + "; Zone.Triggervalidate();");
    EXPECT_EQ(modeCalls(), std::vector<std::string>{names[mode]});
    EXPECT_EQ(hero->getCameraMode(), mode);
    eval("Setup.cameramode = " + std::to_string(4 - mode) + "; Setup.validate();");
    EXPECT_EQ(modeCalls(), std::vector<std::string>{names[4 - mode]});
  }
  // Outside 0-4 the player is left alone.
  eval("Zone.cammode = 7; Zone.Triggervalidate();");
  EXPECT_TRUE(modeCalls().empty());
}

TEST_F(PlayerCameraLinkTest, TheTriggersPlayerStandsInForEmptyObjects) {
  ShapeBase* statue = nullptr;
  eval(
      "datablock CamTriggerData(ZoneData) {};"
      "new CameraTrigger(Zone) { dataBlock = ZoneData; cammode = 3; lookobject = Adv; lookplayer = 1; };");
  eval("Zone.setplayerobj(Hero); Zone.setadvancedcam(Adv); Zone.setnormalcam(Free);");
  // Mode 3 without a mount object: the player becomes the advanced camera's player object, and
  // the default move of speed 0.01 takes 100 frames.
  eval("Zone.Triggervalidate();");
  EXPECT_EQ(adv->getPlayerObject(), hero);
  for (S32 i = 0; i < 99; ++i) CameraMotion::stepMove(adv);
  EXPECT_TRUE(CameraMotionState::get().moveRunning);
  CameraMotion::stepMove(adv);
  EXPECT_FALSE(CameraMotionState::get().moveRunning);
  // Mode 2 with lookplayer: the free camera looks at the player, not at lookobject.
  eval("Zone.cammode = 2; Zone.Triggervalidate();");
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), hero);
  (void)statue;
}

TEST_F(PlayerCameraLinkTest, AVerticallyFreeCameraFollowsTheHeadPitch) {
  eval("Adv.setPlayerObject(Hero); Adv.setVerticalFreedomMode(1); Adv.setThirdPersonOffset(\"0 -4 1\");");
  for (S32 i = 0; i < 80; ++i) adv->advanceTime(0.032f);
  const Point3F level = adv->getPosition();
  // Pitched down (positive x), the point behind the hero rises.
  hero->setHead(Point3F(0.5f, 0, 0));
  for (S32 i = 0; i < 80; ++i) adv->advanceTime(0.032f);
  MatrixF mat = hero->getRenderTransform();
  mat.mul(MatrixF(EulerF(0.5f, 0, 0)));
  Point3F expected;
  mat.mulP(Point3F(0, -4, 0), &expected);
  expected.z += 1;
  EXPECT_NEAR(adv->getPosition().z, expected.z, 1e-3f);
  EXPECT_GT(adv->getPosition().z, level.z);
}

TEST_F(PlayerCameraLinkTest, ATickingPlayerDeliversTheTouchToTheCameraModule) {
  eval("datablock gameCamera(Setup) {};");
  eval("postEvent(\"ai_touched_player\", \"Camera_Module\");");
  clearLines();
  hero->processTick(nullptr);
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "Camera: Recv from CMS"), 1u);
  hero->processTick(nullptr);
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "Camera: Recv from CMS"), 1u);
}

}  // namespace
