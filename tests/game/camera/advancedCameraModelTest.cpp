// The advanced camera's model: construction, modes and the rules for entering them, the followed
// objects with their process-after link, deletion, datablocks and the snap to a matrix.

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraFixture.h"
#include "game/processList.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"

namespace {

// Drives the advanced camera through its script methods and checks the result on the C++ object,
// in the console lines and in the CameraMotionState that all cameras share. Tests name their
// cameras and bodies so that eval can address them, and call clearLines before any step whose
// console output is compared, because lines from the setup would count too. Frames are run by hand
// with frames, so a camera's position changes only where a test asks for it. The client side
// appears in one test, where a connection and a packet must come before the ghost can be looked
// up.
class AdvancedCameraModelTest : public CameraTest {};

TEST_F(AdvancedCameraModelTest, NewCameraIsAThirdPersonCameraAtItsConstructionPoint) {
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  ASSERT_NE(cam, nullptr);
  // The text is the position, a comma, then the x and z rotation with a literal 0 between them,
  // which is why that 0 has no decimals.
  EXPECT_STREQ(eval("return Cam.getCameraPosition();"), "-12.164700 40.100800 2.344040, 0.000000 0 0.000000");
  EXPECT_EQ(cam->getMode(), AdvancedCamera::ThirdPersonMode);
  EXPECT_TRUE(cam->getTypeMask() & CameraObjectType);
  EXPECT_FALSE(cam->isGhostable());
  EXPECT_STREQ(eval("return Cam.getPlayerObject();"), "0");
  // The editor makes it ghostable while it is open.
  cam->onEditorEnable();
  EXPECT_TRUE(cam->isGhostable());
  cam->onEditorDisable();
  EXPECT_FALSE(cam->isGhostable());
}

// Crosses the six mode setters with no object, a player alone, and both. A refused setter leaves
// the camera in mode 2, where it started, so for setThirdPersonMode only the error line tells a
// refusal from a success.
TEST_F(AdvancedCameraModelTest, ModesAreEnteredOnlyWithTheObjectsTheyNeed) {
  const char* noPlayer = "AdvancedCamera: missing player object prior to changing mode";
  const char* noBoth = "AdvancedCamera: missing player and target object prior to changing mode";
  struct Row {
    const char* setter;
    S32 objects;  // 0 none, 1 player, 2 player and target
    S32 mode;     // afterwards (a new camera is in mode 2)
    const char* error;
  };
  // For example, setThirdPersonTargetMode with just a player stays in mode 2 and prints the
  // message naming both objects, while static mode 5 is entered even with nothing to follow.
  const Row rows[] = {
      {"setTrackMode", 0, 2, noPlayer},
      {"setTrackMode", 1, 0, nullptr},
      {"setTrackMode", 2, 0, nullptr},
      {"setGodViewMode", 0, 2, noPlayer},
      {"setGodViewMode", 1, 1, nullptr},
      {"setGodViewMode", 2, 1, nullptr},
      {"setThirdPersonMode", 0, 2, noPlayer},
      {"setThirdPersonMode", 1, 2, nullptr},
      {"setThirdPersonMode", 2, 2, nullptr},
      {"setThirdPersonTargetMode", 0, 2, noBoth},
      {"setThirdPersonTargetMode", 1, 2, noBoth},
      {"setThirdPersonTargetMode", 2, 3, nullptr},
      {"setOrbitMode", 0, 2, noPlayer},
      {"setOrbitMode", 1, 4, nullptr},
      {"setOrbitMode", 2, 4, nullptr},
      {"setStaticMode", 0, 5, nullptr},
      {"setStaticMode", 1, 5, nullptr},
      {"setStaticMode", 2, 5, nullptr},
  };
  makeBody("Hero", Point3F(0, 0, 0));
  makeBody("Goal", Point3F(10, 0, 0));
  S32 n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.setter) + " with " + std::to_string(r.objects));
    // A fresh camera for every row keeps the mode and objects of the previous row out of this one,
    // and the number keeps the names apart.
    const std::string name = "Cam" + std::to_string(n++);
    AdvancedCamera* cam = makeAdvancedCamera(name.c_str());
    ASSERT_NE(cam, nullptr);
    // The conditions build on each other: a row with 2 passes both and sets the player before the
    // target.
    if (r.objects >= 1) eval(name + ".setPlayerObject(Hero);");
    if (r.objects >= 2) eval(name + ".setTargetObject(Goal);");
    clearLines();
    // Every setter answers true, whether or not the mode changed.
    EXPECT_STREQ(eval("return " + name + "." + r.setter + "();"), "1");
    EXPECT_EQ(cam->getMode(), r.mode);
    if (r.error) {
      // The whole list is compared, so the refusal must print this error once and no other. A
      // successful row is stricter still and allows no line of any level.
      ASSERT_EQ(linesAt(ConsoleLogEntry::Error), std::vector<std::string>{r.error});
    } else {
      EXPECT_TRUE(lines().empty()) << lastLine();
    }
  }
}

// The camera has one process-after link for both followed objects. Setting either one points the
// link at it, so after Hero and then Goal the camera ticks after Goal alone.
TEST_F(AdvancedCameraModelTest, TheProcessAfterLinkFollowsTheObjectSetLast) {
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(0, 0, 0));
  ShapeBaseProbe* goal = makeBody("Goal", Point3F(10, 0, 0));
  EXPECT_STREQ(eval("return Cam.setPlayerObject(Hero);"), "1");
  EXPECT_EQ(cam->getProcessAfter(), hero);
  EXPECT_STREQ(eval("return Cam.getPlayerObject();"), hero->getIdString());
  eval("Cam.setTargetObject(Goal);");
  EXPECT_EQ(cam->getProcessAfter(), goal);
  // Clearing the target drops the link; the player does not get it back.
  EXPECT_STREQ(eval("return Cam.clearTargetObject();"), "1");
  EXPECT_EQ(cam->getProcessAfter(), nullptr);
  EXPECT_EQ(cam->getPlayerObject(), hero);
  // The link is on the target again here, yet clearing the player drops it as well: clearing
  // either object empties the link, whichever of the two it pointed to, and leaves the other
  // reference alone.
  eval("Cam.setTargetObject(Goal);");
  EXPECT_STREQ(eval("return Cam.clearPlayerObject();"), "1");
  EXPECT_EQ(cam->getProcessAfter(), nullptr);
  EXPECT_EQ(cam->getTargetObject(), goal);
}

TEST_F(AdvancedCameraModelTest, AProcessAfterLinkToAnObjectOfTheOtherListIsKeptAndOrdersNothing) {
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  ShapeBaseProbe* hero = makeBody("Hero", Point3F(0, 0, 0));
  startConnections();
  // A new camera is not ghostable, but as the connection's camera object it still reaches the
  // client.
  server->setCameraObject(cam);
  server->sendPacket();
  AdvancedCamera* ghost = ghostAs<AdvancedCamera>(cam);
  ASSERT_NE(ghost, nullptr);
  // The client camera linked to the server body: kept, and the client list still ticks alone.
  ghost->setPlayerObject(hero);
  EXPECT_EQ(ghost->getProcessAfter(), hero);
  EXPECT_EQ(hero->getProcessList(), &gServerProcessList);
  // The server body must not be pulled into the client's order by the link, and the ghost must not
  // fall out of it because its predecessor is missing there.
  const std::vector<GameBase*>& order = gClientProcessList.getTickOrder();
  EXPECT_NE(std::find(order.begin(), order.end(), ghost), order.end());
  EXPECT_EQ(std::find(order.begin(), order.end(), hero), order.end());
}

TEST_F(AdvancedCameraModelTest, ADeletedPlayerEmptiesTheReferenceQuietlyAndTheModeStays) {
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  makeBody("Hero", Point3F(0, 0, 0));
  eval("Cam.setPlayerObject(Hero); Cam.setOrbitMode();");
  // Output from the setup is dropped so that the check after the deletion sees only what the
  // deletion itself printed.
  clearLines();
  eval("Hero.delete();");
  EXPECT_TRUE(lines().empty()) << lastLine();
  EXPECT_EQ(cam->getPlayerObject(), nullptr);
  EXPECT_EQ(cam->getProcessAfter(), nullptr);
  EXPECT_EQ(cam->getMode(), AdvancedCamera::OrbitMode);
  EXPECT_STREQ(eval("return Cam.getPlayerObject();"), "0");
  // The next frame heads for the fallback point.
  const Point3F start = cam->getPosition();
  // Orbit mode is still set, but without a player the frame ignores it and covers 0.333334 of the
  // way from start to the fallback point.
  frames(cam, 1);
  expectNear(cam->getPosition(), start + (AdvancedCamera::FallbackPosition - start) * 0.333334f, 1e-3f);
}

// The cut-scene variables belong to the shared state and not to one camera, so deleting One also
// empties what Two has been using.
TEST_F(AdvancedCameraModelTest, DestroyingAnyCameraEmptiesTheCutSceneReferences) {
  makeAdvancedCamera("One");
  makeAdvancedCamera("Two");
  makeBody("Goal", Point3F(1, 2, 3));
  makeBody("Mover", Point3F(0, 0, 0));
  eval("$targetobject = Goal; $Lookatobj = Goal; $roomingcam = Mover; $Animatecamera = 1;");
  AdvancedCamera* two = nullptr;
  Sim::findObject("Two", two);
  // One driven frame records Goal as the last target. Without it the null check after the deletion
  // would hold even if nothing had been cleared.
  frames(two, 1);
  EXPECT_EQ(CameraMotionState::get().lastTarget.getObject(),
            CameraMotionState::get().targetObject.getObject());
  eval("One.delete();");
  EXPECT_STREQ(eval("return $targetobject;"), "");
  EXPECT_STREQ(eval("return $Lookatobj;"), "");
  EXPECT_STREQ(eval("return $roomingcam;"), "");
  // The last target went too: the same target again counts as new, and its angles are scaled.
  EXPECT_EQ(CameraMotionState::get().lastTarget.getObject(), nullptr);
  // Angles are scaled only for a new target: 60 / 180 * 3 = 1. Had the last target survived, the
  // pitch set here would have been ignored.
  eval("$targetobject = Goal; $Advcampitch = 60;");
  frames(two, 1);
  EXPECT_FLOAT_EQ(CameraMotionState::get().scaledPitch, 1.0f);
}

// A refused object makes the new expression answer 0, whether the block is absent or of another
// class, and it is not left registered under its name.
TEST_F(AdvancedCameraModelTest, ACameraNeedsAnAdvancedCameraDatablock) {
  EXPECT_STREQ(eval("return new AdvancedCamera(NoBlock) {};"), "0");
  EXPECT_STREQ(eval("return new AdvancedCamera(WrongBlock) { dataBlock = BodyData; };"), "0");
  EXPECT_FALSE(Sim::findObject("WrongBlock"));
  // A registered camera keeps its block when offered another class.
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  EXPECT_FALSE(cam->setDataBlock(bodyData));
}

TEST_F(AdvancedCameraModelTest, TheDatablockScriptsHearOfTheCameraOnTheServer) {
  // The recorders have to be in place before the camera is made, because two of the three
  // callbacks run during its creation.
  scripts.define("AdvCamData", "onNewDataBlock");
  scripts.define("AdvCamData", "onAdd");
  scripts.define("AdvCamData", "onRemove");
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  // The id is copied into a string now, since cam no longer points to a live object after the
  // delete.
  const std::string id = cam->getIdString();
  eval("Cam.delete();");
  ASSERT_EQ(scripts.calls().size(), 3u);
  EXPECT_EQ(scripts.calls()[0].name, "onNewDataBlock");
  EXPECT_EQ(scripts.calls()[1].name, "onAdd");
  EXPECT_EQ(scripts.calls()[2].name, "onRemove");
  for (const auto& call : scripts.calls())
    EXPECT_EQ(call.args, (std::vector<std::string>{camData->getIdString(), id}));
}

// The camera takes its offsets from the datablock when it is made, and its setters then change
// only its own copy. No frame is run, because in third-person mode a frame reloads that offset
// from the block unless vertical freedom is on.
TEST_F(AdvancedCameraModelTest, OffsetsAreTheCamerasOwnCopies) {
  eval(
      "datablock AdvancedCameraData(WideData) { lookAtOffset = \"1 2 3\"; godViewOffset = \"0 -20 20\"; "
      "orbitOffset = \"0 0 7\"; orbitMinMaxZoom = \"2 50\"; damping = 0.5; };");
  eval("new AdvancedCamera(Cam) { dataBlock = WideData; };");
  AdvancedCamera* cam = nullptr;
  ASSERT_TRUE(Sim::findObject("Cam", cam));
  EXPECT_STREQ(eval("return Cam.getLookAtOffset();"), "1.000000 2.000000 3.000000");
  EXPECT_STREQ(eval("return Cam.getThirdPersonOffset();"), "0.000000 -2.000000 2.000000");
  EXPECT_STREQ(eval("return Cam.getGodViewOffset();"), "0.000000 -20.000000 20.000000");
  EXPECT_STREQ(eval("return Cam.getOrbitOffset();"), "0.000000 0.000000 7.000000");
  EXPECT_EQ(cam->offsets().orbitZoom.y, 50.0f);
  EXPECT_EQ(cam->getDamping(), 0.5f);
  // Components missing from the text become zero instead of keeping their old value: "4 5" gives z
  // 0, "x" gives all zeros, and "3" turns a zoom of 2 to 50 into 3 to 0.
  eval("Cam.setLookAtOffset(\"4 5\"); Cam.setGodViewOffset(\"1 1 1\"); Cam.setOrbitOffset(\"x\");");
  eval(
      "Cam.setThirdPersonOffset(\"0 -3 1\"); Cam.setOrbitMinMaxZoom(\"3\"); "
      "Cam.setOrbitMinMaxDeclination(\"5 6\");");
  EXPECT_STREQ(eval("return Cam.getLookAtOffset();"), "4.000000 5.000000 0.000000");
  EXPECT_STREQ(eval("return Cam.getOrbitOffset();"), "0.000000 0.000000 0.000000");
  EXPECT_STREQ(eval("return Cam.getThirdPersonOffset();"), "0.000000 -3.000000 1.000000");
  EXPECT_EQ(cam->offsets().orbitZoom.x, 3.0f);
  EXPECT_EQ(cam->offsets().orbitZoom.y, 0.0f);
  EXPECT_EQ(cam->offsets().orbitDeclination.y, 6.0f);
  EXPECT_STREQ(eval("return WideData.lookAtOffset;"), "1 2 3");
  EXPECT_STREQ(eval("return WideData.thirdPersonOffset;"), "0 -2 2");
}

// Yaw is measured from +y toward +x, so a forward of (1 0 0) gives a quarter turn and (0 -1 0) a
// half turn. Roll is dropped, so the y rotation stays zero.
TEST_F(AdvancedCameraModelTest, SnappingToAMatrixKeepsPitchAndYawOfItsForwardAxis) {
  AdvancedCamera* cam = makeAdvancedCamera("Cam");
  struct Row {
    Point3F forward;
    F32 pitch, yaw;
  };
  const Row rows[] = {
      {{0, 1, 0}, 0.0f, 0.0f},       {{-1, 0, 0}, 0.0f, -M_PI_F / 2},
      {{1, 0, 0}, 0.0f, M_PI_F / 2}, {{0, 1, 1}, -M_PI_F / 4, 0.0f},  // tilted up: a negative pitch
      {{0, -1, 0}, 0.0f, M_PI_F},
  };
  for (const Row& r : rows) {
    MatrixF mat = MathUtils::createOrientFromDir(r.forward);
    mat.setPosition(Point3F(1, 2, 3));
    cam->snapToMatrix(mat);
    EXPECT_NEAR(cam->getRotation().x, r.pitch, 1e-5f);
    EXPECT_NEAR(cam->getRotation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(cam->getRotation().z, r.yaw, 1e-5f);
    expectNear(cam->getPosition(), Point3F(1, 2, 3));
    Point3F forward = r.forward;
    // The row (0 1 1) is not of unit length, while a matrix axis is, so it becomes about (0 0.707
    // 0.707) before the comparison.
    forward.normalize();
    expectNear(cam->getTransform().getForwardVector(), forward);
  }
  // The script form snaps onto a game object.
  makeBody("Post", Point3F(5, 6, 7), M_PI_F / 2);
  EXPECT_STREQ(eval("return Cam.setAdvCameraMountObject(Post);"), "1");
  expectNear(cam->getPosition(), Point3F(5, 6, 7));
  EXPECT_NEAR(cam->getRotation().z, M_PI_F / 2, 1e-5f);
  // Both lookups fail in the same way: the first name belongs to nothing, the second to a
  // datablock, which exists but is no game object.
  EXPECT_STREQ(eval("return Cam.setAdvCameraMountObject(Nowhere);"), "0");
  EXPECT_STREQ(eval("return Cam.setAdvCameraMountObject(AdvCamData);"), "0");
}

}  // namespace
