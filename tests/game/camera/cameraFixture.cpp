/*
 * Gives a camera test blank shared camera state, a box shape and datablocks made through the
 * console, and blanks that state again afterwards. Cameras are created by script and then looked
 * up by name and type, so a refused creation comes back as a null pointer. makeSetupScene has to
 * run before expectFreeCameraSetup, because the latter compares the shared follow state with the
 * statue and tower stored by the former.
 */
#include "game/camera/cameraFixture.h"

#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraTrigger.h"
#include "game/cms.h"

void CameraTest::SetUp() {
  ShapeBaseTest::SetUp();
  // These states are reached through static calls and outlive the fixture object, so without the
  // resets values set by one test would carry over into the next.
  CameraMotionState::reset();
  CameraFollowState::reset();
  CameraTriggerVariables::reset();
  CMS::reset();
  addBoxShape("box", Box3F(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 2.0f));
  eval("datablock AdvancedCameraData(AdvCamData) {};");
  eval("datablock CameraData(CamData) {};");
  Sim::findObject("AdvCamData", camData);
  ASSERT_NE(camData, nullptr);
  bodyData = makeShapeData("BodyData", "shapeFile = \"shapes/box.sbt\";");
  ASSERT_NE(bodyData, nullptr);
}

void CameraTest::TearDown() {
  // The base teardown goes first, so whatever it changes in the shared state while taking things
  // down is still wiped by the resets below.
  ShapeBaseTest::TearDown();
  CameraMotionState::reset();
  CameraFollowState::reset();
  CameraTriggerVariables::reset();
  CMS::reset();
}

AdvancedCamera* CameraTest::makeAdvancedCamera(const char* name) {
  eval(std::string("new AdvancedCamera(") + name + ") { dataBlock = AdvCamData; };");
  AdvancedCamera* cam = nullptr;
  Sim::findObject(name, cam);
  return cam;
}

Camera* CameraTest::makeCamera(const char* name) {
  eval(std::string("new Camera(") + name + ") { dataBlock = CamData; };");
  Camera* cam = nullptr;
  Sim::findObject(name, cam);
  return cam;
}

ShapeBaseProbe* CameraTest::makeBody(const char* name, const Point3F& pos, F32 yaw) {
  ShapeBaseProbe* body = makeShape(bodyData, name);
  if (body) body->setTransform(MatrixF(EulerF(0.0f, 0.0f, yaw), pos));
  return body;
}

void CameraTest::makeSetupScene() {
  free = makeCamera("Free");
  adv = makeAdvancedCamera("Adv");
  statue = makeBody("Statue", Point3F(30, 0, 0));
  tower = makeBody("Tower", Point3F(0, 10, 5));
  ASSERT_NE(free, nullptr);
  ASSERT_NE(adv, nullptr);
}

void CameraTest::expectFreeCameraSetup(bool applied) const {
  const CameraFollowState& follow = CameraFollowState::get();
  // With applied false both objects must be null and both flags off, so a caller that checks
  // several cases in a row has to reset the follow state between them.
  EXPECT_EQ(follow.lookAtObject.getObject(), applied ? statue : nullptr);
  EXPECT_EQ(follow.mountObject.getObject(), applied ? tower : nullptr);
  EXPECT_EQ(follow.lookAlways, applied);
  EXPECT_EQ(follow.mountAlways, applied);
}

void CameraTest::frames(GameBase* camera, S32 n, F32 dt) {
  for (S32 i = 0; i < n; ++i) camera->advanceTime(dt);
}

void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
