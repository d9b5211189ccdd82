// The free camera: its pitch-and-yaw transform, the shared look-at and mount following, its
// script methods, and either camera as a connection's camera object with its client copy.

#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "game/camera/cameraFixture.h"
#include "game/gameFunctions.h"
#include "game/processList.h"
#include "game/tsStatic.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"

namespace {

class CameraFollowTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    cam = makeCamera("Cam");
    ASSERT_NE(cam, nullptr);
  }
  Camera* cam = nullptr;
};

TEST_F(CameraFollowTest, ACameraKeepsOnlyThePitchAndYawOfWhatItIsGiven) {
  EXPECT_TRUE(cam->getTypeMask() & CameraObjectType);
  EXPECT_FALSE(cam->isGhostable());
  // Rolled, pitched down 30 degrees and turned 90 degrees: the roll goes.
  MatrixF mat(EulerF(mDegToRad(-30.0f), 0.7f, mDegToRad(90.0f)), Point3F(1, 2, 3));
  cam->setTransform(mat);
  EXPECT_NEAR(cam->getPitch(), mDegToRad(-30.0f), 1e-5f);
  EXPECT_NEAR(cam->getYaw(), mDegToRad(90.0f), 1e-5f);
  const MatrixF expected(EulerF(mDegToRad(-30.0f), 0.0f, mDegToRad(90.0f)), Point3F(1, 2, 3));
  EXPECT_TRUE(cam->getTransform().equal(expected, 1e-5f));
  EXPECT_TRUE(cam->getRenderTransform().equal(expected, 1e-5f));
  MatrixF view;
  F32 pos = 1.0f;
  cam->getCameraTransform(&pos, &view);
  EXPECT_TRUE(view.equal(expected, 1e-6f));
}

TEST_F(CameraFollowTest, TheFirstLookFacesTheObjectAtOnceWithATenthOfItsDirection) {
  cam->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(0, 0, 0)));
  makeBody("Statue", Point3F(3, 4, 0));
  EXPECT_STREQ(eval("return Cam.setLookAt(Statue);"), "1");
  const Point3F unit(0.6f, 0.8f, 0.0f);
  expectNear(CameraFollowState::get().lookDir, unit * 0.1f, 1e-6f);
  F32 pitch = 0, yaw = 0;
  Camera::anglesFromForward(unit, &pitch, &yaw);
  EXPECT_NEAR(cam->getYaw(), yaw, 1e-5f);
  EXPECT_NEAR(cam->getPitch(), pitch, 1e-5f);
  // The scene transform carries the blended direction itself.
  EXPECT_NEAR(cam->getTransform().getForwardVector().len(), 0.1f, 1e-6f);
  // A second look blends on toward the same direction.
  eval("Cam.setLookAt(Statue);");
  EXPECT_NEAR(CameraFollowState::get().lookDir.len(), 0.19f, 1e-5f);
}

TEST_F(CameraFollowTest, LookingAtAnObjectOnTheCameraKeepsTheDirectionSound) {
  makeBody("Here", Point3F(0, 0, 0));
  cam->setTransform(MatrixF(EulerF(0, 0, 1.0f), Point3F(0, 0, 0)));
  eval("Cam.setLookAt(Here);");
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), Sim::findObject("Here"));
  expectNear(CameraFollowState::get().lookDir, Point3F(0, 0, 0), 0.0f);
  EXPECT_NEAR(cam->getYaw(), 1.0f, 1e-6f);
  // Mounted on it and looking at it every frame: still nothing turns to NaN.
  eval("Cam.setCameraMountObject(Here); Cam.togglelookalways(); Cam.togglemountalways();");
  frames(cam, 3);
  EXPECT_TRUE(std::isfinite(CameraFollowState::get().lookDir.x));
  EXPECT_TRUE(std::isfinite(cam->getPitch()) && std::isfinite(cam->getYaw()));
}

TEST_F(CameraFollowTest, WithBothFlagsTheMountWins) {
  makeBody("Statue", Point3F(30, 0, 0));
  makeBody("Tower", Point3F(0, 10, 5), 1.2f);
  EXPECT_STREQ(eval("return Cam.setLookAt(Statue);"), "1");
  EXPECT_STREQ(eval("return Cam.setCameraMountObject(Tower);"), "1");
  EXPECT_STREQ(eval("return Cam.togglelookalways();"), "");
  EXPECT_STREQ(eval("return Cam.togglemountalways();"), "");
  EXPECT_TRUE(CameraFollowState::get().lookAlways);
  EXPECT_TRUE(CameraFollowState::get().mountAlways);
  ShapeBase* tower = dynamic_cast<ShapeBase*>(Sim::findObject("Tower"));
  tower->setTransform(MatrixF(EulerF(0, 0, 2.0f), Point3F(7, 8, 9)));
  frames(cam, 1);
  EXPECT_TRUE(cam->getTransform().equal(tower->getRenderTransform(), 1e-5f));
  eval("Cam.togglemountalways();");
  EXPECT_FALSE(CameraFollowState::get().mountAlways);
}

TEST_F(CameraFollowTest, ANewCameraStopsTheFollowingButLeavesTheFlags) {
  makeBody("Statue", Point3F(30, 0, 0));
  eval("Cam.setLookAt(Statue); Cam.setCameraMountObject(Statue); Cam.togglelookalways();");
  makeCamera("Other");
  EXPECT_TRUE(CameraFollowState::get().lookAlways);
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), nullptr);
  EXPECT_EQ(CameraFollowState::get().mountObject.getObject(), nullptr);
  const MatrixF before = cam->getTransform();
  frames(cam, 2);
  EXPECT_TRUE(cam->getTransform().equal(before, 0.0f));
}

TEST_F(CameraFollowTest, LookupsTakeNetworkObjectsAndEmptyForOtherClasses) {
  makeBody("Statue", Point3F(30, 0, 0));
  eval("Cam.setLookAt(Statue); Cam.setCameraMountObject(Statue);");
  // Unknown: 0 and nothing changes.
  EXPECT_STREQ(eval("return Cam.setLookAt(Nobody);"), "0");
  EXPECT_STREQ(eval("return Cam.setCameraMountObject(Nobody);"), "0");
  EXPECT_NE(CameraFollowState::get().lookAtObject.getObject(), nullptr);
  // A datablock is no network object: 0 as well.
  EXPECT_STREQ(eval("return Cam.setLookAt(CamData);"), "0");
  // A network object that is no game object: 1, and the object becomes none.
  eval("new TSStatic(Rock) { shapeName = \"shapes/box.sbt\"; };");
  ASSERT_NE(Sim::findObject("Rock"), nullptr);
  EXPECT_STREQ(eval("return Cam.setLookAt(Rock);"), "1");
  EXPECT_STREQ(eval("return Cam.setCameraMountObject(Rock);"), "1");
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), nullptr);
  EXPECT_EQ(CameraFollowState::get().mountObject.getObject(), nullptr);
  // A deleted look-at object empties itself.
  eval("Cam.setLookAt(Statue); Statue.delete();");
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), nullptr);
}

// ---- as a connection's camera object -----------------------------------------------------------

class CameraObjectTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    startConnections();
  }
};

TEST_F(CameraObjectTest, AFreeCameraReachesItsClientAndItsCopyFollowsIt) {
  Camera* cam = makeCamera("Cam");
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(0, 0, 0));
  server->setControlObject(hero);
  EXPECT_STREQ(eval(std::string("return ") + server->getIdString() + ".setCameraObject(Cam);"), "1");
  EXPECT_EQ(server->getScopeObject(), cam);
  // Taking a control object keeps the camera object as what the client sees from.
  server->setControlObject(nullptr);
  server->setControlObject(hero);
  EXPECT_EQ(server->getScopeObject(), cam);
  cam->setTransform(MatrixF(EulerF(0.2f, 0, 1.0f), Point3F(4, 5, 6)));
  // The first packet makes the ghosts; the connection's objects travel from the next one on.
  server->sendPacket();
  server->sendPacket();
  Camera* ghost = ghostAs<Camera>(cam);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(client->getCameraObject(), ghost);
  EXPECT_EQ(client->getControlObject(), ghostOfShape(hero));
  expectNear(ghost->getPosition(), Point3F(4, 5, 6));
  EXPECT_NEAR(ghost->getYaw(), 1.0f, 1e-6f);
  cam->setTransform(MatrixF(EulerF(-0.1f, 0, -2.0f), Point3F(-1, 0, 2)));
  server->sendPacket();
  expectNear(ghost->getRenderPosition(), Point3F(-1, 0, 2));
  EXPECT_NEAR(ghost->getPitch(), -0.1f, 1e-6f);
  // The client views through it: transform, object and field of view.
  ghost->setCameraFov(45.0f);
  CameraQuery query;
  ASSERT_TRUE(GameFillCameraQuery(&query));
  EXPECT_EQ(query.object, ghost);
  EXPECT_NEAR(query.fov, mDegToRad(45.0f), 1e-6f);
  EXPECT_TRUE(query.cameraMatrix.equal(ghost->getTransform(), 1e-6f));
  MatrixF mat;
  ASSERT_TRUE(GameGetCameraTransform(&mat, nullptr));
  EXPECT_TRUE(mat.equal(ghost->getTransform(), 1e-6f));
  // Without a camera object the control object is the view again.
  server->setCameraObject(nullptr);
  EXPECT_EQ(server->getScopeObject(), hero);
  server->sendPacket();
  EXPECT_EQ(client->getCameraObject(), nullptr);
  ASSERT_TRUE(GameFillCameraQuery(&query));
  EXPECT_EQ(query.object, ghostOfShape(hero));
}

TEST_F(CameraObjectTest, AnAdvancedCameraReachesItsClientAndItsCopyFollowsThePlayer) {
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(0, 0, 0));
  eval("Cam.setPlayerObject(Hero);");
  server->setCameraObject(cam);
  server->sendPacket();
  server->sendPacket();
  AdvancedCamera* ghost = ghostAs<AdvancedCamera>(cam);
  ASSERT_NE(ghost, nullptr);
  ShapeBaseProbe* heroGhost = ghostOfShape(hero);
  ASSERT_NE(heroGhost, nullptr);
  EXPECT_EQ(ghost->getPlayerObject(), heroGhost);
  // The server moves the hero; its ghost follows and so does the client camera, frame by frame.
  hero->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(20, 0, 0)));
  heroGhost->setTransform(hero->getTransform());
  for (S32 i = 0; i < 60; ++i) gClientProcessList.advanceClientTime(32);
  expectNear(ghost->getPosition(), Point3F(20, -2, 2), 1e-3f);
  // Looking at the hero's look-at point (0 0 2 above it): straight ahead.
  expectNear(ghost->getTransform().getForwardVector(), Point3F(0, 1, 0), 1e-3f);
  // The client views from it.
  CameraQuery query;
  ASSERT_TRUE(GameFillCameraQuery(&query));
  EXPECT_EQ(query.object, ghost);
  EXPECT_TRUE(query.cameraMatrix.equal(ghost->getTransform(), 1e-5f));
  // The server copy runs no frames.
  expectNear(cam->getPosition(), AdvancedCamera::StartPosition);
}

}  // namespace
