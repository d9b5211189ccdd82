// The camera motion every advanced camera shares: the scripted move's timeline, and the cut-scene
// drive's angle scaling, blend, approach kinds, arrival and wait, as the console variables show.

#include <gtest/gtest.h>

#include "console/console.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraFixture.h"
#include "game/gameFunctions.h"
#include "game/processList.h"
#include "math/mMathFn.h"

namespace {

class AdvancedCameraMotionTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    cam = makeAdvancedCamera("Cam");
    ASSERT_NE(cam, nullptr);
  }
  CameraMotionState& motion() { return CameraMotionState::get(); }
  AdvancedCamera* cam = nullptr;
};

TEST_F(AdvancedCameraMotionTest, AMoveBlendsTheOffsetRotationAndFieldOfViewOverItsSteps) {
  GameSetCameraFov(90.0f);
  eval("Cam.CamUpdate(0, -4, 6, 180, 90, 0, 0.1, 60);");
  EXPECT_NEAR(motion().targetRotation.x, M_PI_F, 1e-6f);
  EXPECT_NEAR(motion().targetRotation.z, M_PI_F / 2, 1e-6f);
  for (S32 step = 1; step <= 10; ++step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(motion().moveRunning);
    CameraMotion::stepMove(cam);
    if (step == 5) {
      EXPECT_NEAR(motion().t, 0.5f, 1e-5f);
      EXPECT_NEAR(GameGetCameraFov(), 75.0f, 1e-3f);
      expectNear(camData->thirdPersonOffset, Point3F(0, -3, 4), 1e-5f);
    }
  }
  // Step 10 ends it, exactly at its targets; the next move starts over from its end rotation.
  EXPECT_FALSE(motion().moveRunning);
  EXPECT_EQ(camData->thirdPersonOffset, Point3F(0, -4, 6));
  EXPECT_EQ(GameGetCameraFov(), 60.0f);
  EXPECT_EQ(motion().t, 0.0f);
  expectNear(motion().startRotation, Point3F(M_PI_F, 0, M_PI_F / 2), 1e-6f);
  // Nine arguments: no field of view, which stays.
  eval("Cam.CamUpdate(0, -2, 2, 0, 0, 0, 0.5);");
  CameraMotion::stepMove(cam);
  EXPECT_EQ(GameGetCameraFov(), 60.0f);
  expectNear(motion().currentRotation, Point3F(M_PI_F / 2, 0, M_PI_F / 4), 1e-5f);
  expectNear(camData->thirdPersonOffset, Point3F(0, -3, 4), 1e-5f);
}

TEST_F(AdvancedCameraMotionTest, ASecondMoveContinuesFromWhereTheFirstStands) {
  eval("Cam.CamUpdate(0, -2, 10, 0, 0, 0, 0.25);");
  CameraMotion::stepMove(cam);
  CameraMotion::stepMove(cam);
  EXPECT_NEAR(motion().t, 0.5f, 1e-6f);
  eval("Cam.CamUpdate(0, -2, 20, 0, 0, 0, 0.25);");
  EXPECT_NEAR(motion().t, 0.5f, 1e-6f);
  CameraMotion::stepMove(cam);
  // From the offset at that moment (z 6) three quarters of the way to 20.
  expectNear(camData->thirdPersonOffset, Point3F(0, -2, 6 + (20 - 6) * 0.75f), 1e-4f);
  CameraMotion::stepMove(cam);
  EXPECT_FALSE(motion().moveRunning);
}

TEST_F(AdvancedCameraMotionTest, AMoveOfNoSpeedNeverEnds) {
  eval("Cam.CamUpdate(0, -2, 3, 0, 0, 0, 0);");
  for (S32 i = 0; i < 1000; ++i) CameraMotion::stepMove(cam);
  EXPECT_TRUE(motion().moveRunning);
  EXPECT_EQ(camData->thirdPersonOffset, Point3F(0, -2, 2));
}

TEST_F(AdvancedCameraMotionTest, TheRollIsReducedOnANewTargetWithoutLooping) {
  struct Row {
    const char* roll;
    const char* rewritten;
    F32 scaled;
  };
  const Row rows[] = {
      {"400", "40", 40.0f / 180 * 3},      {"360", "180", 3.0f}, {"540", "180", 3.0f}, {"1e39", "0", 0.0f},
      {"-500", "-500", -500.0f / 180 * 3}, {"90", "90", 1.5f},
  };
  eval("$Animatecamera = 1;");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.roll);
    // A new target each time.
    ShapeBaseProbe* goal = makeBody(nullptr, Point3F(0, 0, 0));
    eval(std::string("$targetobject = ") + goal->getIdString() + "; $Advcamroll = \"" + r.roll + "\";");
    frames(cam, 1);
    EXPECT_STREQ(eval("return $Advcamroll;"), r.rewritten);
    EXPECT_NEAR(motion().scaledRoll, r.scaled, 1e-5f);
  }
}

TEST_F(AdvancedCameraMotionTest, TheAnglesAreScaledOnlyWhenTheTargetChanges) {
  makeBody("First", Point3F(0, 0, 0));
  makeBody("Second", Point3F(0, 0, 0));
  eval("$Animatecamera = 1; $targetobject = First; $Advcampitch = 60; $Advcamyaw = -90; $Advcamfov = 0;");
  frames(cam, 1);
  EXPECT_FLOAT_EQ(motion().scaledPitch, 1.0f);
  EXPECT_FLOAT_EQ(motion().scaledYaw, -1.5f);
  eval("$Advcampitch = 120;");
  frames(cam, 1);
  EXPECT_FLOAT_EQ(motion().scaledPitch, 1.0f);
  eval("$targetobject = Second;");
  frames(cam, 1);
  EXPECT_FLOAT_EQ(motion().scaledPitch, 2.0f);
  // The blend moves the rotation a speed's share toward the scaled angles each frame.
  const Point3F before = motion().currentRotation;
  frames(cam, 1);
  EXPECT_NEAR(motion().currentRotation.x, before.x + (2.0f - before.x) * 0.1f, 1e-5f);
}

TEST_F(AdvancedCameraMotionTest, TheDriveBlendsTheFieldOfViewUnlessItIsZero) {
  GameSetCameraFov(90.0f);
  eval("$Animatecamera = 1; $Advcamfov = 50; $interpolatespeed = 0.5;");
  frames(cam, 1);
  EXPECT_NEAR(GameGetCameraFov(), 70.0f, 1e-4f);
  eval("$Advcamfov = 0;");
  frames(cam, 1);
  EXPECT_NEAR(GameGetCameraFov(), 70.0f, 1e-4f);
}

class AdvancedCameraDriveTest : public AdvancedCameraMotionTest {
 protected:
  void SetUp() override {
    AdvancedCameraMotionTest::SetUp();
    mover = makeBody("Mover", Point3F(0, 0, 0));
    goal = makeBody("Goal", Point3F(10, 0, 0), M_PI_F / 2);
    eval("$roomingcam = Mover; $targetobject = Goal; $interpolatespeed = 0.1; $Animatecamera = 1;");
  }
  F32 distance() const { return (goal->getPosition() - motion().camDefaultPos).len(); }
  CameraMotionState& motion() const { return CameraMotionState::get(); }
  ShapeBaseProbe* mover = nullptr;
  ShapeBaseProbe* goal = nullptr;
};

TEST_F(AdvancedCameraDriveTest, TheDriveTakesOverThePlayerObjectAndSnapsItOnlyOnce) {
  frames(cam, 1);
  EXPECT_EQ(cam->getPlayerObject(), mover);
  // The first frame gave it the target's orientation: its right axis is the target's.
  expectNear(mover->getTransform().getRightVector(), goal->getTransform().getRightVector(), 1e-5f);
  // Later frames keep the mover's right axis whatever the target does.
  goal->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(10, 0, 0)));
  frames(cam, 1);
  expectNear(mover->getTransform().getRightVector(), Point3F(0, -1, 0), 1e-5f);
  // An empty or wrong-class roomingcam clears the player object.
  eval("$roomingcam = AdvCamData;");
  frames(cam, 1);
  EXPECT_EQ(cam->getPlayerObject(), nullptr);
}

TEST_F(AdvancedCameraDriveTest, MotionKindsApproachAtTheirOwnPace) {
  const F32 s = 0.1f;
  // Ease: the factor runs s, s/2, 3s/4.
  cam->setMotionKind(CameraMotion::Ease);
  const F32 ease[] = {s, s / 2, 3 * s / 4};
  for (F32 p : ease) {
    frames(cam, 1);
    EXPECT_NEAR(motion().approach, p, 1e-6f);
  }
  // Accelerate: s x 0.001 more each frame, up to s.
  motion().approach = 0.0f;
  cam->setMotionKind(CameraMotion::Accelerate);
  frames(cam, 3);
  EXPECT_NEAR(motion().approach, 3 * s * 0.001f, 1e-7f);
  motion().approach = s;
  frames(cam, 1);
  EXPECT_NEAR(motion().approach, s, 1e-7f);
}

TEST_F(AdvancedCameraDriveTest, ConstantSpeedStepsBySpeedAndArrivesWithinAQuarter) {
  cam->setMotionKind(CameraMotion::ConstantSpeed);
  eval("$interpolatespeed = 3;");
  frames(cam, 3);
  expectNear(motion().camDefaultPos, Point3F(9, 0, 0), 1e-4f);
  expectNear(mover->getPosition(), Point3F(9, 0, 0), 1e-4f);
  // One unit left, three per frame: it stays, and one unit is no arrival.
  motion().doInterpolation = true;
  frames(cam, 2);
  expectNear(motion().camDefaultPos, Point3F(9, 0, 0), 1e-4f);
  EXPECT_EQ(motion().motionKind, CameraMotion::ConstantSpeed);
  EXPECT_TRUE(motion().doInterpolation);
  // Within 0.25 it arrives, and the node goes on accelerating.
  eval("$camdefaultpos = \"9.8 0 0\";");
  frames(cam, 1);
  EXPECT_EQ(motion().motionKind, CameraMotion::Accelerate);
  EXPECT_FALSE(motion().doInterpolation);
}

TEST_F(AdvancedCameraDriveTest, TheWaitEndsOnTheFrameAfterItsTicksInsideTheRadius) {
  motion().waitTicks = 200;
  motion().doInterpolation = true;
  eval("$camdefaultpos = \"30 0 0\";");
  cam->setMotionKind(CameraMotion::ConstantSpeed);
  eval("$interpolatespeed = 100;");
  // Far outside and not moving (the speed exceeds the distance): frames do not count.
  frames(cam, 50);
  EXPECT_EQ(motion().waitCounter, 0);
  eval("$camdefaultpos = \"10 0 0\";");
  frames(cam, 200);
  EXPECT_EQ(motion().waitCounter, 200);
  EXPECT_TRUE(motion().doInterpolation);
  frames(cam, 1);
  EXPECT_FALSE(motion().doInterpolation);
  EXPECT_STREQ(eval("return $dointerpolation;"), "0");
  EXPECT_EQ(motion().waitTicks, 0);
  EXPECT_EQ(motion().waitCounter, 0);
}

TEST_F(AdvancedCameraDriveTest, TheMainMenuVariantRestartsWhenTheTargetMoves) {
  eval("$CamMainmenu = 1;");
  frames(cam, 1);
  frames(cam, 1);
  const F32 p = motion().approach;
  EXPECT_GT(p, 0.0f);
  // A target that moves by less than 0.0001 keeps the approach going.
  goal->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(10.00005f, 0, 0)));
  frames(cam, 1);
  EXPECT_NEAR(motion().approach, p + 0.1f * 0.001f, 1e-7f);
  // A larger move starts it over.
  goal->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(11, 0, 0)));
  cam->setApproachFlag(true);
  frames(cam, 1);
  EXPECT_NEAR(motion().approach, 0.1f * 0.001f, 1e-7f);
  EXPECT_FALSE(cam->getApproachFlag());
  EXPECT_EQ(motion().motionKind, CameraMotion::Ease);
}

TEST_F(AdvancedCameraDriveTest, ALookObjectOnTheDrivesPositionKeepsItsDirection) {
  makeBody("Eye", Point3F(0, 0, 0));
  eval("$Lookatobj = Eye; $camdefaultdir = \"0 1 0\"; $interpolatespeed = 0;");
  cam->setMotionKind(CameraMotion::ConstantSpeed);
  frames(cam, 1);
  EXPECT_STREQ(eval("return $camdefaultdir;"), "0 1 0");
  // Away from it the drive aims straight at it.
  eval("$camdefaultpos = \"0 -5 0\";");
  frames(cam, 1);
  EXPECT_STREQ(eval("return $camdefaultdir;"), "0 1 0");
  eval("$camdefaultpos = \"5 0 0\";");
  frames(cam, 1);
  EXPECT_STREQ(eval("return $camdefaultdir;"), "-1 0 0");
}

TEST_F(AdvancedCameraDriveTest, DeletingTheDrivesObjectsEmptiesTheirVariables) {
  makeBody("Eye", Point3F(0, 0, 0));
  eval("$Lookatobj = Eye;");
  eval("Goal.delete(); Mover.delete(); Eye.delete();");
  EXPECT_STREQ(eval("return $targetobject;"), "");
  EXPECT_STREQ(eval("return $roomingcam;"), "");
  EXPECT_STREQ(eval("return $Lookatobj;"), "");
  frames(cam, 1);
}

TEST_F(AdvancedCameraMotionTest, EveryClientCameraStepsTheSharedMove) {
  AdvancedCamera* other = makeAdvancedCamera("Other");
  cam->onEditorEnable();
  other->onEditorEnable();
  startConnections();
  server->sendPacket();
  ASSERT_NE(ghostAs<AdvancedCamera>(cam), nullptr);
  ASSERT_NE(ghostAs<AdvancedCamera>(other), nullptr);
  eval("Cam.CamUpdate(0, -2, 2, 0, 0, 0, 0.1);");
  gClientProcessList.advanceClientTime(32);
  EXPECT_NEAR(motion().t, 0.2f, 1e-6f);
}

}  // namespace
