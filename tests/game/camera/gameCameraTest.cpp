// Camera setups: "validate" over the camera modes, the methods that apply parts of a setup, the
// datablock packing into a received copy, and the camera module's receiver on the bus.

#include <gtest/gtest.h>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/camera/advancedCameraMotion.h"
#include "game/camera/cameraFixture.h"
#include "game/camera/gameCamera.h"
#include "game/cms.h"
#include "math/mMathFn.h"

namespace {

using namespace CameraSetupLines;

const char* const MountAlwaysLine = "bool val for mount always is false";
const char* const LookAlwaysLine = "look at always is false";

class GameCameraTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The scene comes first because the datablock's fields refer to Free, Adv, Statue and Tower by
    // name.
    makeSetupScene();
    eval(
        "datablock gameCamera(Setup) { normalcam = Free; advancecam = Adv; lookobject = Statue; "
        "mountobject = Tower; offset = \"0 -2 2\"; position = \"1 0 0\"; yaw = 1.5; pitch = 0.5; roll = "
        "0.25; "
        "fov = 90; speed = 0.01; fixlookat = 1; lockcamera = 1; };");
    ASSERT_TRUE(Sim::findObject("Setup", setup));
  }
  gameCamera* setup = nullptr;
};

TEST_F(GameCameraTest, ValidateAppliesTheSetupByMode) {
  struct Row {
    S32 mode;
    std::vector<std::string> lines;
    bool freeCamera;
    bool advanced;
  };
  // Mode 1 drives the free camera and mode 3 the advanced one; modes 0 and 5 drive neither. Each
  // row holds the complete Error output in order, so a refused step must leave its line at exactly
  // that place. Mode 5 prints what mode 0 does, with the Mode line in front.
  const Row rows[] = {
      {0, {Update, Look, Mount, MountAlwaysLine, LookAlwaysLine}, false, false},
      {1, {Update}, true, false},
      {3, {Look, MountAlwaysLine, LookAlwaysLine}, false, true},
      {5, {Mode, Update, Look, Mount, MountAlwaysLine, LookAlwaysLine}, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    // The rows share this state and the cameras: without a reset, the move started in mode 3 would
    // still be running when mode 5 is checked. The 70 differs from the setup's fov of 90, so a
    // change would show.
    CameraMotionState::reset();
    CameraFollowState::reset();
    adv->clearPlayerObject();
    free->setCameraFov(70.0f);
    eval("Setup.cameramode = " + std::to_string(r.mode) + ";");
    clearLines();
    EXPECT_STREQ(eval("return Setup.validate();"), "");
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), r.lines);
    expectFreeCameraSetup(r.freeCamera);
    EXPECT_EQ(adv->getPlayerObject(), r.advanced ? tower : nullptr);
    EXPECT_EQ(CameraMotionState::get().moveRunning, r.advanced);
    if (r.advanced) {
      // The target is ordered pitch, roll, yaw, and the setup's numbers arrive as declared: yaw
      // 1.5 ends up in z. Nothing is converted from degrees here, unlike in setcameraupdate.
      EXPECT_EQ(CameraMotionState::get().targetRotation, Point3F(0.5f, 0.25f, 1.5f));
      EXPECT_EQ(CameraMotionState::get().moveSpeed, 0.01f);
    }
    // No field of view and no variables, unlike the trigger.
    EXPECT_EQ(free->getCameraFov(), 70.0f);
    EXPECT_STREQ(eval("return $Cameramode;"), "0");
  }
}

TEST_F(GameCameraTest, ReferencesOfAnotherClassSkipTheirSteps) {
  // These names exist but belong to objects of another class, so the references count as empty:
  // mode 3 then has no advanced camera to move, and mode 1 no free camera to aim or mount.
  eval("Setup.normalcam = Adv; Setup.advancecam = Free; Setup.player = Statue; Setup.cameramode = 3;");
  eval("Setup.validate();");
  EXPECT_FALSE(CameraMotionState::get().moveRunning);
  eval("Setup.cameramode = 1;");
  clearLines();
  eval("Setup.validate();");
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), nullptr);
  EXPECT_EQ(CameraFollowState::get().mountObject.getObject(), nullptr);
  // Only the mode's own lines: the skipped steps say nothing.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), std::vector<std::string>{Update});
}

TEST_F(GameCameraTest, TheMethodsApplyPartsOfTheSetup) {
  // A move in degrees, nine arguments: no field of view.
  eval("Setup.cameramode = 4;");
  // The arguments are the offset, then three angles in degrees, then the speed. 180 goes to x as
  // pi, 90 to z as half pi and 0 to y, so the angles are not stored in argument order.
  eval("Setup.setcameraupdate(1, 2, 3, 180, 90, 0, 0.5);");
  const CameraMotionState& m = CameraMotionState::get();
  EXPECT_TRUE(m.moveRunning);
  EXPECT_EQ(m.targetOffset, Point3F(1, 2, 3));
  expectNear(m.targetRotation, Point3F(M_PI_F, 0, M_PI_F / 2), 1e-6f);
  EXPECT_EQ(m.targetFov, 0.0f);
  EXPECT_EQ(m.moveSpeed, 0.5f);
  CameraMotionState::reset();
  eval("Setup.cameramode = 1;");
  clearLines();
  eval("Setup.setcameraupdate(1, 2, 3, 180, 90, 0, 0.5, 40);");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error),
            std::vector<std::string>{"advance cam cannot be done in this cam mode"});
  EXPECT_FALSE(CameraMotionState::get().moveRunning);
  // Mounting by method leaves the mount-always flag as it is.
  EXPECT_STREQ(eval("return Setup.setcameraon(Tower);"), "1");
  EXPECT_TRUE(free->getTransform().equal(tower->getRenderTransform(), 1e-5f));
  EXPECT_FALSE(CameraFollowState::get().mountAlways);
  EXPECT_STREQ(eval("return Setup.setlookat(Statue);"), "1");
  EXPECT_EQ(CameraFollowState::get().lookAtObject.getObject(), statue);
  EXPECT_STREQ(eval("return Setup.setlookat(Nobody);"), "0");
  EXPECT_STREQ(eval("return Setup.setcameraon(Setup);"), "0");
  eval("Setup.cameramode = 0;");
  clearLines();
  // In mode 0 both calls print their refusal and still return 1: the result tells whether the
  // object was usable, not whether the mode applied it.
  EXPECT_STREQ(eval("return Setup.setlookat(Statue);"), "1");
  EXPECT_STREQ(eval("return Setup.setcameraon(Tower);"), "1");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{Look, Mount}));
  // The member setters keep their class only.
  EXPECT_STREQ(eval("return Setup.setnormalcamera(Adv);"), "1");
  EXPECT_EQ(setup->getNormalCamera(), nullptr);
  EXPECT_STREQ(eval("return Setup.setadvancedcamera(Adv);"), "1");
  EXPECT_EQ(setup->getAdvancedCamera(), adv);
  EXPECT_STREQ(eval("return Setup.setadvancedcamera(Nobody);"), "0");
  EXPECT_EQ(setup->getAdvancedCamera(), adv);
  EXPECT_STREQ(eval("return Setup.setplayer(Statue);"), "1");
  EXPECT_EQ(setup->getPlayer(), nullptr);
}

TEST_F(GameCameraTest, PackingIsEightyBitsAndTenPerReferenceIntoAReceivedCopy) {
  eval(
      "datablock gameCamera(Bare) { cameramode = 3; offset = \"0 -2 2\"; fov = 90; speed = 0.01; yaw = 0.5; "
      "};");
  gameCamera* bare = nullptr;
  ASSERT_TRUE(Sim::findObject("Bare", bare));
  U8 buffer[256] = {};
  U8 fullBuffer[256] = {};
  BitStream base(buffer, sizeof(buffer));
  // The parent's part is packed alone just to measure it. The next stream writes over the same
  // buffer from the start, and its length minus this one is what gameCamera adds.
  bare->SimDataBlock::packData(&base);
  const U32 baseBits = base.getBitPosition();
  BitStream stream(buffer, sizeof(buffer));
  bare->packData(&stream);
  EXPECT_EQ(stream.getBitPosition() - baseBits, 80u);
  BitStream full(fullBuffer, sizeof(fullBuffer));
  setup->packData(&full);
  // Setup has four references set, normalcam, advancecam, lookobject and mountobject, each adding
  // ten bits: 120 in all. Subtracting Bare's base length relies on the parent's part being equally
  // long for both.
  EXPECT_EQ(full.getBitPosition() - baseBits, 80u + 4 * 10);

  stream.setBitPosition(0);
  bare->unpackData(&stream);
  const gameCamera::Received& r = bare->getReceived();
  EXPECT_EQ(r.cameraMode, 3);
  // Only the direction of the offset travels: (0, -2, 2) has length 2.83 and comes back with
  // length 1.
  EXPECT_NEAR(r.offset.len(), 1.0f, 1e-2f);
  // These values travel in six bits as the whole part of value times 63, of which the low six bits
  // stay. For fov, 90 * 63 = 5670, and 5670 mod 64 = 38. Speed gives 0.63, hence 0, and yaw gives
  // 31.5, hence 31.
  EXPECT_NEAR(r.fov, 38.0f / 63.0f, 1e-6f);
  EXPECT_EQ(r.speed, 0.0f);
  EXPECT_NEAR(r.yaw, 31.0f / 63.0f, 1e-6f);
  // The declared values stay as they were.
  EXPECT_STREQ(eval("return Bare.offset SPC Bare.fov SPC Bare.speed;"), "0 -2 2 90 0.01");

  full.setBitPosition(0);
  setup->unpackData(&full);
  EXPECT_EQ(setup->getReceived().ids[0], free->getId() & 0x3ff);
  EXPECT_STREQ(eval("return Setup.normalcam SPC Setup.advancecam;"), "Free Adv");
  EXPECT_EQ(setup->getReceived().ids[2], 0u);
}

TEST_F(GameCameraTest, TheCameraModuleHearsTheTouchOncePerDelivery) {
  for (S32 i = 0; i < 2; ++i) CMS::postEvent("ai_touched_player", CMS::Camera_Module);
  // The longer name shows that the whole message must match: three events are posted, two lines
  // come out.
  CMS::postEvent("ai_touched_playerX", CMS::Camera_Module);
  clearLines();
  CMS::dispatchEvents();
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error),
            (std::vector<std::string>{"Camera: Recv from CMS", "Camera: Recv from CMS"}));
  // Destroying any one setup takes the module off the bus.
  eval("datablock gameCamera(Second) {}; Second.delete();");
  // Setup still exists here, yet the module no longer hears the event. The bus reports an empty
  // slot with a line of its own, so only the camera's text is counted.
  CMS::postEvent("ai_touched_player", CMS::Camera_Module);
  clearLines();
  CMS::dispatchEvents();
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "Camera: Recv from CMS"), 0u);
}

}  // namespace

namespace {

TEST_F(GameCameraTest, TheSetupReferenceTypeTakesOneNameOfItsClass) {
  ConsoleBaseType* type = ConsoleBaseType::getType(TypegameCameraPtr);
  ASSERT_NE(type, nullptr);
  eval("datablock gameCamera(Other) {};");
  gameCamera* other = nullptr;
  ASSERT_TRUE(Sim::findObject("Other", other));
  struct Row {
    std::vector<const char*> texts;
    bool cleared;      // otherwise the value stays Setup, or becomes Other
    const char* line;  // the normal-level line, if any
  };
  // An object of another class is treated like an unknown name: the same line, and the reference
  // is cleared. An empty text clears without a line, while two texts are refused and leave the old
  // value.
  const Row rows[] = {
      {{""}, true, nullptr},
      {{"Other"}, false, nullptr},
      {{"Nobody"}, true, "Object 'Nobody' is not a member of the 'gameCamera' data block class"},
      {{"Free"}, true, "Object 'Free' is not a member of the 'gameCamera' data block class"},
      {{"Other", "Setup"}, false, "Cannot set multiple args to a single pointer."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.texts[0]);
    SimObjectPtr<gameCamera> ref(setup);
    clearLines();
    type->setData(&ref, S32(r.texts.size()), const_cast<const char**>(r.texts.data()), nullptr);
    if (r.cleared)
      EXPECT_EQ(ref.getObject(), nullptr);
    else
      EXPECT_EQ(ref.getObject(), r.texts.size() > 1 ? setup : other);
    if (r.line) {
      EXPECT_EQ(linesAt(ConsoleLogEntry::Normal), std::vector<std::string>{r.line});
    } else {
      EXPECT_TRUE(lines().empty()) << lastLine();
    }
    EXPECT_STREQ(type->getData(&ref, nullptr), ref.isNull() ? "" : ref->getName());
  }
}

}  // namespace
