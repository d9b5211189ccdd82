// The advanced camera's frame: where each mode wants the camera, the third of the way it moves
// each frame, the look toward the followed object, and the cases where two points coincide.

#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraFixture.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"

namespace {

class AdvancedCameraFrameTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    cam = makeAdvancedCamera("Cam");
    ASSERT_NE(cam, nullptr);
  }
  static bool finite(const MatrixF& mat) {
    for (S32 i = 0; i < 16; ++i)
      if (!std::isfinite(mat[i])) return false;
    return true;
  }
  AdvancedCamera* cam = nullptr;
};

TEST_F(AdvancedCameraFrameTest, WithoutAPlayerTheCameraHeadsForTheFallbackPoint) {
  // A stored rotation, from a snap onto a post turned a quarter round.
  makeBody("Post", AdvancedCamera::StartPosition, M_PI_F / 2);
  eval("Cam.setAdvCameraMountObject(Post);");
  Point3F expected = AdvancedCamera::StartPosition;
  for (S32 frame = 1; frame <= 2; ++frame) {
    SCOPED_TRACE(frame);
    frames(cam, 1);
    expected += (AdvancedCamera::FallbackPosition - expected) * 0.333334f;
    expectNear(cam->getPosition(), expected, 1e-3f);
    // Rz Rx of the stored rotation: facing along x.
    expectNear(cam->getTransform().getForwardVector(), Point3F(1, 0, 0), 1e-5f);
    EXPECT_TRUE(cam->getRenderTransform().equal(cam->getTransform(), 0.0f));
  }
  EXPECT_NEAR(cam->getRotation().z, M_PI_F / 2, 1e-5f);
}

TEST_F(AdvancedCameraFrameTest, APlainGameObjectCountsAsNoPlayer) {
  GameBaseData* data = makeData("PlainData");
  TestGameObject* plain = makeObject("Plain", data);
  plain->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(5, 5, 5)));
  cam->setPlayerObject(plain);
  frames(cam, 1);
  const Point3F start = AdvancedCamera::StartPosition;
  expectNear(cam->getPosition(), start + (AdvancedCamera::FallbackPosition - start) * 0.333334f, 1e-3f);
}

TEST_F(AdvancedCameraFrameTest, OrbitModeSitsAboveTheCentreAlongWorldYWhateverTheHeading) {
  for (F32 heading : {0.0f, 90.0f, 180.0f}) {
    SCOPED_TRACE(heading);
    ShapeBaseProbe* hero = makeBody(nullptr, Point3F(10, 20, 0), mDegToRad(heading));
    cam->setPlayerObject(hero);
    cam->setMode(AdvancedCamera::OrbitMode);
    frames(cam, 60);
    // The orbit offset (0 0 5) lies on the hero's up axis; the sphere offset is in world axes.
    expectNear(cam->getPosition(), Point3F(10, 20 + 7.0710678f, 5 + 7.0710678f), 1e-3f);
    hero->deleteObject();
  }
}

TEST_F(AdvancedCameraFrameTest, GodViewAddsItsOffsetInWorldAxes) {
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(3, 4, 0), 1.3f);
  eval("Cam.setPlayerObject(Hero); Cam.setGodViewMode(); Cam.setGodViewOffset(\"1 -5 6\");");
  frames(cam, 60);
  expectNear(cam->getPosition(), Point3F(4, -1, 6), 1e-3f);
  // Looking down at the hero's look-at point.
  Point3F dir = Point3F(3, 4, 2) - cam->getPosition();
  dir.normalize();
  expectNear(cam->getTransform().getForwardVector(), dir, 1e-4f);
  (void)hero;
}

TEST_F(AdvancedCameraFrameTest, ThirdPersonReloadsItsOffsetUnlessVerticallyFree) {
  makeBody("Hero", Point3F(0, 0, 0), M_PI_F / 2);
  eval("Cam.setPlayerObject(Hero);");
  eval("Cam.setThirdPersonOffset(\"0 -5 1\");");
  frames(cam, 1);
  EXPECT_STREQ(eval("return Cam.getThirdPersonOffset();"), "0.000000 -2.000000 2.000000");
  frames(cam, 60);
  // Two behind a hero facing +x, two up.
  expectNear(cam->getPosition(), Point3F(-2, 0, 2), 1e-3f);

  // Vertically free, the offset holds and its x does nothing.
  eval("Cam.setVerticalFreedomMode(true); Cam.setThirdPersonOffset(\"7 -5 1\");");
  frames(cam, 80);
  EXPECT_STREQ(eval("return Cam.getThirdPersonOffset();"), "7.000000 -5.000000 1.000000");
  expectNear(cam->getPosition(), Point3F(-5, 0, 1), 1e-3f);
}

TEST_F(AdvancedCameraFrameTest, ThirdPersonTargetTurnsThePlayersFrameTowardTheTarget) {
  makeBody("Hero", Point3F(0, 0, 0));
  makeBody("Goal", Point3F(10, 0, 0));
  eval("Cam.setPlayerObject(Hero); Cam.setTargetObject(Goal); Cam.setThirdPersonTargetMode();");
  frames(cam, 60);
  // The offset's -2 lies along the direction to the target: behind the hero, away from it.
  expectNear(cam->getPosition(), Point3F(-2, 0, 2), 1e-3f);
  // It looks at the target's look-at point.
  Point3F dir = Point3F(10, 0, 2) - cam->getPosition();
  dir.normalize();
  expectNear(cam->getTransform().getForwardVector(), dir, 1e-4f);
}

TEST_F(AdvancedCameraFrameTest, StaticModeApproachesTheTrackPositionAndNeverTurns) {
  makeBody("Post", AdvancedCamera::StartPosition, 0.5f);
  eval("Cam.setAdvCameraMountObject(Post);");
  makeBody("Hero", Point3F(30, 30, 0));
  eval("Cam.setPlayerObject(Hero); Cam.setStaticMode();");
  // The script call moves this copy a third of the way at once.
  eval("Cam.setCameraPosition(\"0 0 10\");");
  const Point3F start = AdvancedCamera::StartPosition;
  expectNear(cam->getPosition(), start + (Point3F(0, 0, 10) - start) * 0.333334f, 1e-3f);
  frames(cam, 60);
  expectNear(cam->getPosition(), Point3F(0, 0, 10), 1e-3f);
  const MatrixF turned(EulerF(0, 0, 0.5f));
  expectNear(cam->getTransform().getForwardVector(), turned.getForwardVector(), 1e-5f);
}

TEST_F(AdvancedCameraFrameTest, AMovesPitchStaysAppliedAfterTheMoveEnds) {
  makeBody("Hero", Point3F(0, 0, 0));
  eval("Cam.setPlayerObject(Hero);");
  // Speed 1: done in one frame, with a pitch of 10 degrees.
  eval("Cam.CamUpdate(0, -2, 2, 10, 0, 0, 1);");
  for (S32 frame = 0; frame < 5; ++frame) {
    frames(cam, 1);
    EXPECT_FALSE(CameraMotionState::get().moveRunning);
    Point3F lookAt(0, 0, 2);
    MatrixF expected = MathUtils::createOrientFromDir(lookAt - cam->getPosition());
    expected.mul(MatrixF(EulerF(mDegToRad(10.0f), 0, 0)));
    expectNear(cam->getTransform().getForwardVector(), expected.getForwardVector(), 1e-5f);
    EXPECT_NEAR(cam->getRotation().x, mDegToRad(10.0f), 1e-6f);
  }
}

TEST_F(AdvancedCameraFrameTest, CoincidingPointsLeaveEverythingFinite) {
  // The target is the player: the player's own forward axis is kept.
  makeBody("Hero", Point3F(0, 0, 0), M_PI_F / 2);
  eval("Cam.setPlayerObject(Hero); Cam.setTargetObject(Hero); Cam.setThirdPersonTargetMode();");
  frames(cam, 60);
  EXPECT_TRUE(finite(cam->getTransform()));
  expectNear(cam->getPosition(), Point3F(-2, 0, 2), 1e-3f);

  // The camera on its look-at point keeps its orientation while it moves.
  makeBody("Post", Point3F(0, 0, 2), M_PI_F);
  eval("Cam.setAdvCameraMountObject(Post); Cam.setTrackMode(); Cam.setCameraPosition(\"0 0 2\");");
  EXPECT_TRUE(finite(cam->getTransform()));
  expectNear(cam->getTransform().getForwardVector(), Point3F(0, -1, 0), 1e-5f);
  expectNear(cam->getPosition(), Point3F(0, 0, 2), 1e-5f);

  // Straight above the look-at point the look still has an axis to turn about.
  eval("Cam.setCameraPosition(\"0 0 40\");");
  frames(cam, 3);
  EXPECT_TRUE(finite(cam->getTransform()));
}

TEST_F(AdvancedCameraFrameTest, ALostTargetKeepsTheCameraWhereItIs) {
  makeBody("Hero", Point3F(0, 0, 0));
  makeBody("Goal", Point3F(10, 0, 0));
  eval("Cam.setPlayerObject(Hero); Cam.setTargetObject(Goal); Cam.setThirdPersonTargetMode();");
  frames(cam, 5);
  eval("Goal.delete();");
  clearLines();
  const MatrixF before = cam->getTransform();
  frames(cam, 3);
  EXPECT_EQ(cam->getMode(), AdvancedCamera::ThirdPersonTargetMode);
  EXPECT_TRUE(cam->getTransform().equal(before, 0.0f));
  EXPECT_TRUE(lines().empty()) << lastLine();
}

}  // namespace
