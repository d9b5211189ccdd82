// Camera triggers: the group calls of their datablock, "Triggervalidate" over the camera modes
// (its lines in order, the cameras it drives and the variables it fills) and the member setters.

#include <gtest/gtest.h>

#include <algorithm>

#include "collision/abstractPolyList.h"
#include "console/console.h"
#include "console/sim/simSet.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraFixture.h"
#include "game/camera/cameraTrigger.h"

// A body whose geometry is its object box, as a player's is for triggers.
class CameraTriggerBody : public GameBase {
  typedef GameBase Parent;

 public:
  DECLARE_CONOBJECT(CameraTriggerBody);
  // The query box and sphere are ignored: the whole object box is added and the result is true
  // wherever the trigger asks. The transform must be set before addBox, because the box is given
  // in object space and the list places it in the world.
  bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override {
    list->setTransform(&getTransform(), getScale());
    list->setObject(this);
    list->addBox(getObjBox());
    return true;
  }
};
IMPLEMENT_CONOBJECT(CameraTriggerBody);

namespace {

using namespace CameraSetupLines;

class CameraTriggerTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The scene comes before the script below, so that Statue and Tower already exist when the
    // trigger's fields name them.
    makeSetupScene();
    // The trigger covers 10 to 14 in x and 0 to 4 in y and z: a 4 unit cube moved by its position.
    // Listener shares the group with it, which gives group calls a second receiver. No cammode is
    // given, so tests that run Triggervalidate set one first.
    eval(
        "datablock CamTriggerData(CamZoneData) {};"
        "new SimGroup(Level) {"
        "  new CameraTrigger(Zone) { dataBlock = CamZoneData; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\";"
        "    position = \"10 0 0\"; lookobject = Statue; mountobject = Tower; offset = \"1 2 3\";"
        "    yaw = 90; pitch = 0.5; roll = 0.25; fov = 60; speed = 0.2; alwayslook = 1; alwaysmount = 1; };"
        "  new SimObject(Listener);"
        "};");
    ASSERT_TRUE(Sim::findObject("Zone", zone));
  }
  CameraTrigger* zone = nullptr;
};

TEST_F(CameraTriggerTest, ValidateAppliesTheSetupByMode) {
  struct Row {
    S32 mode;
    std::vector<std::string> lines;
    bool freeCamera;  // looks, mounts and takes the field of view
    bool advanced;    // takes the mount object and starts the move
  };
  // Each mode complains only about the steps it does not take. Modes 1 and 2 look and mount with
  // the free camera, so just the Update line remains; 3 and 4 drive the advanced camera, so just
  // Look remains. Mode 0 takes no step, and 5 and 7 stand for values beyond the known ones, which
  // add the Mode line in front.
  const Row rows[] = {
      {0, {Look, Mount, Update}, false, false},
      {1, {Update}, true, false},
      {2, {Update}, true, false},
      {3, {Look}, false, true},
      {4, {Look}, false, true},
      {5, {Mode, Look, Mount, Update}, false, false},
      {7, {Mode, Look, Mount, Update}, false, false},
  };
  // Set once for all rows: the resets in the loop clear shared state and the cameras, not the
  // trigger's own members.
  EXPECT_STREQ(eval("return Zone.setnormalcam(Free);"), "1");
  EXPECT_STREQ(eval("return Zone.setadvancedcam(Adv);"), "1");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    // Each row must start clean. Otherwise the follow state left by mode 2 would still be there
    // when mode 3 expects the free camera untouched.
    CameraMotionState::reset();
    CameraFollowState::reset();
    CameraTriggerVariables::reset();
    adv->clearPlayerObject();
    // Starts at 90 so that it differs from the trigger's 60, which lets the check below tell an
    // applied field of view from an untouched one.
    free->setCameraFov(90.0f);
    eval("Zone.cammode = " + std::to_string(r.mode) + ";");
    clearLines();
    EXPECT_STREQ(eval("return Zone.Triggervalidate();"), "");
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), r.lines);
    expectFreeCameraSetup(r.freeCamera);
    EXPECT_EQ(free->getCameraFov(), r.freeCamera ? 60.0f : 90.0f);
    if (r.freeCamera) {
      // Looking and mounting were both applied, yet the camera ends up with the tower's transform,
      // so the mount decides the final view.
      EXPECT_TRUE(free->getTransform().equal(tower->getRenderTransform(), 1e-5f));
    }
    EXPECT_EQ(adv->getPlayerObject(), r.advanced ? tower : nullptr);
    // The move takes the fields as they are: a yaw of 90 is 90 radians.
    const CameraMotionState& m = CameraMotionState::get();
    EXPECT_EQ(m.moveRunning, r.advanced);
    if (r.advanced) {
      EXPECT_EQ(m.targetOffset, Point3F(1, 2, 3));
      // The order is pitch, roll, yaw: the fields 0.5, 0.25 and 90 land in x, y and z.
      EXPECT_EQ(m.targetRotation, Point3F(0.5f, 0.25f, 90.0f));
      EXPECT_EQ(m.targetFov, 60.0f);
      EXPECT_EQ(m.moveSpeed, 0.2f);
    }
    // Eleven values copied, whatever the mode.
    EXPECT_EQ(eval("return $Cameramode;"), std::to_string(r.mode));
    EXPECT_STREQ(eval("return $CamOffset SPC $Camyaw SPC $Campitch SPC $Camroll SPC $Camfov;"),
                 "1 2 3 90 0.5 0.25 60");
    EXPECT_STREQ(eval("return $Camfixedlook SPC $Cammounted SPC $Camlookplayer;"), "1 1 0");
    EXPECT_STREQ(eval("return $lookobj SPC $mountobj;"), "Statue Tower");
  }
}

TEST_F(CameraTriggerTest, StepsWithoutTheirCameraOrWithObjectsOfAnotherClassAreSkipped) {
  eval("Zone.cammode = 2; Zone.lookobject = CamZoneData; Zone.mountobject = Listener;");
  clearLines();
  eval("Zone.Triggervalidate();");
  // No camera has been handed to the trigger yet. The look and mount steps are then passed over
  // without a line of their own, and the follow flags stay off.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), std::vector<std::string>{Update});
  EXPECT_FALSE(CameraFollowState::get().lookAlways);
  eval("Zone.setnormalcam(Free); Zone.Triggervalidate();");
  // With a camera present the steps do run. A datablock and a plain SimObject cannot be followed,
  // so both objects end up null while the flag is still switched on.
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), nullptr);
  EXPECT_EQ(CameraFollowState::get().mountObject.getObject(), nullptr);
  EXPECT_TRUE(CameraFollowState::get().lookAlways);
  // The variables carry the names as the fields hold them, even though neither object was usable
  // for the camera.
  EXPECT_STREQ(eval("return $lookobj SPC $mountobj;"), "CamZoneData Listener");
  // Modes 3 and 4 without an advanced camera start nothing.
  eval("Zone.cammode = 3; Zone.Triggervalidate();");
  EXPECT_FALSE(CameraMotionState::get().moveRunning);
}

TEST_F(CameraTriggerTest, MemberSettersTakeOnlyTheirClass) {
  struct Row {
    const char* method;
    const char* arg;
    const char* result;
  };
  // Both members are filled first, so that a failed lookup which wrongly cleared them would show.
  eval("Zone.setnormalcam(Free); Zone.setadvancedcam(Adv);");
  // Unknown names leave the members as they were.
  const Row unknown[] = {{"setnormalcam", "Nobody", "0"},
                         {"setadvancedcam", "Nobody", "0"},
                         {"setplayerobj", "Nobody", "0"},
                         {"setnormalcam", "CamData", "0"}};
  // CamData does exist, but it is a datablock and gives 0 just like an unknown name.
  for (const Row& r : unknown)
    EXPECT_STREQ(eval(std::string("return Zone.") + r.method + "(" + r.arg + ");"), r.result) << r.method;
  EXPECT_EQ(zone->getNormalCamera(), free);
  EXPECT_EQ(zone->getAdvancedCamera(), adv);
  // Network objects of another class empty them.
  const Row other[] = {
      {"setnormalcam", "Adv", "1"}, {"setadvancedcam", "Free", "1"}, {"setplayerobj", "Statue", "1"}};
  // These names are found, so the call returns 1, but the object fails the class check and the
  // member becomes null. A result of 1 therefore does not mean that a camera was stored.
  for (const Row& r : other)
    EXPECT_STREQ(eval(std::string("return Zone.") + r.method + "(" + r.arg + ");"), r.result) << r.method;
  EXPECT_EQ(zone->getNormalCamera(), nullptr);
  EXPECT_EQ(zone->getAdvancedCamera(), nullptr);
  EXPECT_EQ(zone->getPlayer(), nullptr);
}

class CameraTriggerGroupTest : public CameraTriggerTest {
 protected:
  void SetUp() override {
    CameraTriggerTest::SetUp();
    // Listener is reached through its object name and the trigger through its class name, so calls
    // to either receiver are recorded.
    for (const char* ns : {"Listener", "CameraTrigger"}) {
      scripts.define(ns, "onTrigger");
      scripts.define(ns, "onTriggerTick");
    }
    // The body is 1 unit wide, so it spans 11.5 to 12.5 in x and 1.5 to 2.5 in y, well inside the
    // zone. Second spans 10.5 to 11.5 and 0.5 to 1.5.
    inside = makeTriggerBody("Inside", Point3F(12, 2, 0));
    second = makeTriggerBody("Second", Point3F(11, 1, 0));
  }
  CameraTriggerBody* makeTriggerBody(const char* name, const Point3F& at) {
    auto* body = new CameraTriggerBody;
    body->setDataBlock(bodyData);
    body->setObjBox(Box3F(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 2.0f));
    body->setTransform(MatrixF(EulerF(0, 0, 0), at));
    EXPECT_TRUE(body->registerObject(name));
    return body;
  }
  // Turns each recorded call into "method receiver arguments", leaving out the first argument, and
  // then clears the record, so every use returns only what happened since the last one. The
  // receiver is looked up by id to get its name, so it must still exist at that point.
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const auto& call : scripts.calls()) {
      std::string line = call.name + " " + Sim::findObjectById(call.thisId)->getName();
      for (size_t i = 1; i < call.args.size(); ++i) line += " " + call.args[i];
      out.push_back(line);
    }
    scripts.clear();
    return out;
  }
  // Moving the body away is not enough: the tick is what makes the trigger notice. It also
  // produces onTriggerTick calls, which is why the test counts particular lines after a leave
  // instead of comparing the whole list.
  void leave(GameBase* body) {
    body->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(-50, 0, 0)));
    zone->processTick(nullptr);
  }
  CameraTriggerBody* inside = nullptr;
  CameraTriggerBody* second = nullptr;
};

TEST_F(CameraTriggerGroupTest, TheGroupHearsOfTheFirstEntryTheLastLeaveAndEachTick) {
  const std::string id = zone->getIdString();
  zone->potentialEnterObject(inside);
  EXPECT_EQ(heard(),
            (std::vector<std::string>{"onTrigger Zone " + id + " 1", "onTrigger Listener " + id + " 1"}));
  zone->potentialEnterObject(second);
  // Drops whatever the second entry recorded, so that the next comparison sees the tick alone.
  heard();
  zone->processTick(nullptr);
  EXPECT_EQ(heard(), (std::vector<std::string>{"onTriggerTick Zone " + id, "onTriggerTick Listener " + id}));
  // One leaves while the other stays: no call about it.
  leave(second);
  std::vector<std::string> calls = heard();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "onTrigger Zone " + id + " 0"), 0);
  leave(inside);
  calls = heard();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "onTrigger Zone " + id + " 0"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "onTrigger Listener " + id + " 0"), 1);
}

TEST_F(CameraTriggerGroupTest, APlainTriggerOnTheCameraDatablockCallsNoOne) {
  // Same datablock, group, shape and position as Zone, so the class of the trigger is the only
  // difference that can explain the silence.
  eval(
      "Level.add(new Trigger(Plain) { dataBlock = CamZoneData; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\"; "
      "position = \"10 0 0\"; });");
  Trigger* plain = nullptr;
  ASSERT_TRUE(Sim::findObject("Plain", plain));
  plain->potentialEnterObject(inside);
  plain->processTick(nullptr);
  EXPECT_TRUE(heard().empty());
}

TEST_F(CameraTriggerGroupTest, AHandlerThatDeletesTheTriggerEndsNothingElse) {
  // Replaces the recording handler of Listener with one that deletes the trigger while its own
  // group call is still running.
  scripts.define("Listener", "onTrigger", [](SimObject*, const ScriptRecorder::Call&) {
    Con::evaluate("Zone.delete();");
    return std::string();
  });
  zone->potentialEnterObject(inside);
  // From here on the zone pointer refers to a deleted object, so the checks go by name and must
  // not use it.
  EXPECT_EQ(Sim::findObject("Zone"), nullptr);
  EXPECT_NE(Sim::findObject("Listener"), nullptr);
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
}

}  // namespace
