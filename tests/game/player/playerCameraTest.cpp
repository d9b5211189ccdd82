// What the camera sees of the player: the camera modes, the eased third-person camera, the look
// limits per mode, the eye transform and the scripts' camera forward vector.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// Gives each test a player whose camera distances are known, 0.5 to 2.8, and records the script
// method that each camera mode calls. The camera code keeps its easing state in globals and writes
// into the datablock, so the order and number of camera calls are part of what is tested.
class PlayerCameraTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    data = makePlayerData("HeroData", "shapeFile = \"shapes/hero.sbt\"; cameraMaxDist = 2.8; cameraMinDist = 0.5;");
    ASSERT_NE(data, nullptr);
    hero = makePlayer(data, "Hero");
    ASSERT_NE(hero, nullptr);
    for (const char* mode : {"PLAYERCAM", "FREEFLYCAM", "FIXEDCAM", "SCRIPTEDFLYCAM", "SCRIPTEDPLAYERCAM"})
      scripts.define("Player", mode);
  }
  struct Params {
    F32 min, max;
    Point3F offset;
  };
  // More than a getter: each call moves the camera easing on by one step, writes the distance and
  // look limits into the datablock and wraps the head yaw. Some tests call it for those effects
  // alone and ignore the result.
  Params params() {
    Params p;
    MatrixF rot;
    hero->getCameraParameters(&p.min, &p.max, &p.offset, &rot);
    EXPECT_TRUE(rot.isIdentity());
    return p;
  }
  // Puts the easing back to its start. The maximum distance is set separately because it lives in
  // the datablock, where each call to params changes it.
  void restart(F32 maxDist = 2.8f) {
    Player::resetGlobals();
    data->cameraMaxDist = maxDist;
  }

  PlayerData* data = nullptr;
  Player* hero = nullptr;
};

TEST_F(PlayerCameraTest, ChangeCameraKeepsModesOneToFour) {
  // The text goes into the script call as it stands, so a string argument carries its own quotes.
  // A missing argument, text without a number, -1 and 7 all end as mode 0.
  const std::pair<const char*, S32> cases[] = {{"", 0},     {"0", 0},       {"3", 3},     {"7", 0},
                                               {"\"abc\"", 0}, {"\"-1\"", 0}, {"4", 4}, {"1", 1}};
  // The position in this array is the mode number, so the order must not change.
  const char* methods[] = {"PLAYERCAM", "FREEFLYCAM", "FIXEDCAM", "SCRIPTEDFLYCAM", "SCRIPTEDPLAYERCAM"};
  for (const auto& [arg, mode] : cases) {
    scripts.clear();
    Con::evaluate((std::string("Hero.ChangeCamera(") + arg + ");").c_str());
    EXPECT_EQ(hero->getCameraMode(), mode) << arg;
    // Exactly one call per change, also when the mode falls back to 0 or is already 0.
    ASSERT_EQ(scripts.calls().size(), 1u) << arg;
    EXPECT_EQ(scripts.calls()[0].name, methods[mode]) << arg;
    EXPECT_EQ(scripts.calls()[0].thisId, hero->getId()) << arg;
  }
  Con::evaluate("Hero.ChangeCamera(2); Hero.ChangeCamera(3);");
  EXPECT_EQ(hero->getPreviousCameraMode(), 2);
  EXPECT_EQ(hero->getCameraMode(), 3);
  // Outside the five modes the number is kept without a call.
  scripts.clear();
  // Set directly, a number outside the range is kept, whereas ChangeCamera turns 7 into 0 before
  // setting it.
  hero->setCameraMode(9);
  EXPECT_EQ(hero->getCameraMode(), 9);
  EXPECT_EQ(hero->getPreviousCameraMode(), 3);
  EXPECT_TRUE(scripts.calls().empty());
}

TEST_F(PlayerCameraTest, TheDistanceEasesFromTheResetValues) {
  hero->movementFlags().onLadder = true;
  // The ladder's distance target is 3.0 with pitch factor 1.6, approached by 0.5 % per call;
  // the maximum distance follows it by 10 % per call.
  F32 maxDist = 2.8f;
  for (S32 n = 1; n <= 10; n++) {
    const Params p = params();
    // Each call closes 0.5 % of the gap, so 0.995 to the power n of it is left. The start is 0,
    // which gives 3.0 * 0.005 = 0.015 after the first call.
    const F32 eased = 3.0f * (1.0f - std::pow(0.995f, F32(n)));
    // The maximum follows the eased distance, not the target: the first call gives 2.8 + (0.015 -
    // 2.8) * 0.1 = 2.5215. It therefore shrinks at first although the target of 3.0 is larger.
    maxDist += (eased - maxDist) * 0.1f;
    EXPECT_NEAR(Player::cameraEasing().easedCamDistance, eased, 1e-5f) << n;
    EXPECT_NEAR(Player::cameraEasing().easedCamPitchFactor, 1.6f * (1.0f - std::pow(0.995f, F32(n))), 1e-5f) << n;
    EXPECT_NEAR(data->cameraMaxDist, maxDist, 1e-4f) << n;
    EXPECT_NEAR(p.max, maxDist, 1e-4f) << n;
    EXPECT_FLOAT_EQ(p.min, 0.5f) << n;
    // Never a jump to the target.
    EXPECT_LT(p.max, 2.8f) << n;
  }

  // A positive pitch brings the camera in by pitch times the factor; the scale stretches it.
  restart();
  hero->movementFlags().onLadder = false;
  hero->setHead(Point3F(0.5f, 0, 0));
  // The three scales differ so that the test shows which one counts: the y scale of 2 doubles both
  // the maximum and the minimum distance.
  hero->setScale(Point3F(1, 2, 1));
  const Params p = params();
  // One step from zero: the distance is 0.014 and the pitch factor 0.007, so the target is 0.014 -
  // 0.5 * 0.007 = 0.0105.
  const F32 target = 2.8f * 0.005f - 0.5f * (1.4f * 0.005f);
  EXPECT_NEAR(data->cameraMaxDist, 2.8f + (target - 2.8f) * 0.1f, 1e-5f);
  EXPECT_NEAR(p.max, 2.0f * data->cameraMaxDist, 1e-5f);
  EXPECT_FLOAT_EQ(p.min, 1.0f);
}

TEST_F(PlayerCameraTest, TheOffsetEasesTowardItsModeTarget) {
  struct Case {
    const char* what;
    bool ladder, rope, idleCam;
    F32 pitch;
    Point3F target;
  };
  // Each target depends on both the mode and the sign of the pitch, so every mode appears once
  // with each sign.
  const Case cases[] = {
      {"looking up", false, false, false, 0.5f, {0.05f, 0.2f, 0}},
      {"looking down", false, false, false, -0.4f, {0, 0, 0.6f}},
      {"ladder, looking down", true, false, false, -0.4f, {0, 0, 0.2f}},
      {"ladder, looking up", true, false, false, 0.3f, {0, 0, 0}},
      {"rope, looking up", false, true, false, 0.3f, {0, 0, -1.5f}},
      {"rope, looking down", false, true, false, -0.4f, {0, 0, -1.3f}},
      {"idle sweep, looking up", false, false, true, 0.3f, {0, 0, -0.6f}},
      {"idle sweep, looking down", false, false, true, -0.4f, {0, 0, -0.4f}},
  };
  for (const Case& c : cases) {
    // Without the restart the offset would go on from the previous row, and the single step of 2 %
    // checked below would not start at zero.
    restart();
    hero->movementFlags() = Player::PlayerMovementFlags();
    hero->movementFlags().onLadder = c.ladder;
    hero->movementFlags().onRope = c.rope;
    // Set after the restart, which resets the shared camera state.
    Player::cameraEasing().idleCamActive = c.idleCam;
    hero->setHead(Point3F(c.pitch, 0, 0));
    const Params p = params();
    // One call covers 2 % of the way: a target height of 0.6 gives an offset of 0.012.
    EXPECT_NEAR(p.offset.x, 0.02f * c.target.x, 1e-6f) << c.what;
    EXPECT_NEAR(p.offset.y, 0.02f * c.target.y, 1e-6f) << c.what;
    EXPECT_NEAR(p.offset.z, 0.02f * c.target.z, 1e-6f) << c.what;
    EXPECT_NEAR((Player::cameraEasing().camOffsetTarget - c.target).len(), 0.0f, 1e-6f) << c.what;
  }
  // Turned, the sideways push follows the body's axes.
  restart();
  hero->movementFlags() = Player::PlayerMovementFlags();
  Player::cameraEasing().idleCamActive = false;
  hero->setTransform(MatrixF(EulerF(0, 0, M_PI_F / 2)));
  hero->setHead(Point3F(0.5f, 0, 0));
  params();
  // The unturned target of (0.05, 0.2) becomes (0.2, -0.05): after a quarter turn the body's
  // forward axis is world x and its right axis is world -y.
  EXPECT_NEAR(Player::cameraEasing().camOffsetTarget.x, 0.2f, 1e-5f);
  EXPECT_NEAR(Player::cameraEasing().camOffsetTarget.y, -0.05f, 1e-5f);
}

TEST_F(PlayerCameraTest, LookLimitsAndTheHeadYawWrap) {
  struct Case {
    const char* what;
    bool firstPerson, pipe, rope;
    F32 min, max;
  };
  // The last row sets first person and the pipe together: first person wins, the minimum stays at
  // the datablock's -0.3 and the maximum becomes 0.5.
  const Case cases[] = {
      {"third person", false, false, false, -1.4f, 1.4f},
      {"on a pipe", false, true, false, -1.0f, 1.0f},
      {"on a rope", false, false, true, -1.0f, 1.0f},
      {"first person keeps the minimum", true, true, false, -0.3f, 0.5f},
  };
  startConnections();
  for (const Case& c : cases) {
    // The call overwrites these limits, so each row starts again from values that its own result
    // can be told apart from.
    data->minLookAngle = -0.3f;
    data->maxLookAngle = 0.9f;
    hero->movementFlags() = Player::PlayerMovementFlags();
    hero->movementFlags().onPipe = c.pipe;
    hero->movementFlags().onRope = c.rope;
    // Whether the view is first person belongs to the connection, so the hero must be its control
    // object for the setting to matter.
    server->setControlObject(hero);
    server->setFirstPerson(c.firstPerson);
    params();
    EXPECT_FLOAT_EQ(data->minLookAngle, c.min) << c.what;
    EXPECT_FLOAT_EQ(data->maxLookAngle, c.max) << c.what;
  }
  // A yaw of a full turn or more loses one turn: 7.0 becomes about 0.717 and exactly one turn
  // becomes 0. A yaw of 1.0 stays.
  for (const std::pair<F32, F32>& yaw : {std::pair<F32, F32>{7.0f, 7.0f - M_2PI_F}, {M_2PI_F, 0.0f},
                                         {-M_2PI_F, 0.0f}, {-7.0f, -7.0f + M_2PI_F}, {1.0f, 1.0f}}) {
    hero->setHead(Point3F(0, 0, yaw.first));
    params();
    EXPECT_NEAR(hero->getHead().z, yaw.second, 1e-5f) << yaw.first;
  }
}

TEST_F(PlayerCameraTest, TheEyeLooksWhereTheHeadTurns) {
  // Places the shape's nodes, from which the eye position is taken.
  hero->getShapeInstance()->animate();
  hero->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(10, 0, 0)));
  hero->setScale(Point3F(2, 2, 2));
  const F32 yaw = 0.4f, pitch = 0.3f;
  hero->setHead(Point3F(pitch, 0, yaw));
  MatrixF eye;
  hero->getEyeTransform(&eye);
  // The eye node sits 0.1 forward and 1.7 up in the shape; the scale doubles it.
  const Point3F pos = eye.getPosition();
  EXPECT_NEAR(pos.x, 10.0f, 1e-5f);
  EXPECT_NEAR(pos.y, 0.2f, 1e-5f);
  EXPECT_NEAR(pos.z, 3.4f, 1e-5f);
  const Point3F forward = eye.getForwardVector();
  // For these angles the direction is about (0.372, 0.880, -0.296). It has length 1, so the scale
  // of 2 must not reach it.
  EXPECT_NEAR(forward.x, std::sin(yaw) * std::cos(pitch), 1e-5f);
  EXPECT_NEAR(forward.y, std::cos(yaw) * std::cos(pitch), 1e-5f);
  EXPECT_NEAR(forward.z, -std::sin(pitch), 1e-5f);

  // Without an eye node the box centre stands in.
  addCharacterShape("blind", {{"root", {0, 0, 0}}});
  PlayerData* blind = makePlayerData("BlindData", "shapeFile = \"shapes/blind.sbt\";");
  ASSERT_NE(blind, nullptr);
  // Set by hand so that the test does not depend on how the datablock looks up a missing node.
  blind->eyeNode = -1;
  Player* other = makePlayer(blind);
  ASSERT_NE(other, nullptr);
  other->getEyeTransform(&eye);
  EXPECT_NEAR(eye.getPosition().z, 1.15f, 1e-5f);
}

TEST_F(PlayerCameraTest, AWeaponAgainstAWallIsPulledBack) {
  // The barrel line runs from the mount point at the origin to the retraction point at (0, 4, 1),
  // and the muzzle at (0, 2, 1) lies off that line.
  addShape("gun", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addNode("mountPoint", root);
    b.addNode("muzzlePoint", root, Point3F(0, 2, 1));
    b.addNode("retractionPoint", root, Point3F(0, 4, 1));
  });
  addShape("cube", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
    // The same box again as the line-of-sight detail, for the ray that looks for a wall.
    b.addBoxMesh(b.addObject("los", root), b.addDetail("LOS-9", -1), Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  });
  Con::evaluate("datablock ShapeBaseImageData(GunImage) { shapeFile = \"shapes/gun.sbt\"; stateName[0] = \"Ready\"; };");
  ShapeBaseImageData* gun = nullptr;
  ASSERT_TRUE(Sim::findObject("GunImage", gun));
  ASSERT_TRUE(hero->mountImage(gun, 0, true, NetStringHandle()));
  hero->calcImageRetraction();
  EXPECT_FLOAT_EQ(hero->getWeaponBackFraction(), 0.0f);
  MatrixF muzzle;
  hero->setActionThread(Player::RootAnim, true, false, false, false, true);
  hero->getMuzzleTransform(0, &muzzle);
  // The hero stands at the origin unturned, so the muzzle is found at its coordinates in the gun
  // shape.
  EXPECT_NEAR((muzzle.getPosition() - Point3F(0, 2, 1)).len(), 0.0f, 1e-5f);

  // A wall whose face stands a quarter of the way to the retraction point.
  ShapeBaseData* wallData = makeShapeData("WallData", "shapeFile = \"shapes/cube.sbt\";");
  ShapeBaseProbe* wall = makeShape(wallData);
  ASSERT_NE(wall, nullptr);
  // The cube's near face is at y = 1. The line to (0, 4, 1) meets it after a quarter of its length
  // at height 0.25, inside the cube's height of 0 to 1.
  wall->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(0, 1.5f, 0.5f)));
  wall->placeInScene(StaticShapeObjectType);
  // The fraction is stored on the player and read by the muzzle calls below, so it has to be
  // calculated again once the wall is there.
  hero->calcImageRetraction();
  // Three quarters of the barrel line lie behind the wall's face, 1 - 0.25 = 0.75.
  EXPECT_NEAR(hero->getWeaponBackFraction(), 0.75f, 1e-4f);

  // The muzzle moves to where the barrel meets the wall. A table action aims it with the head,
  // a script action keeps the muzzle as placed.
  const F32 pitch = 0.3f;
  hero->setHead(Point3F(pitch, 0, 0));
  hero->getMuzzleTransform(0, &muzzle);
  EXPECT_NEAR((muzzle.getPosition() - Point3F(0, 1, 0.25f)).len(), 0.0f, 1e-4f);
  EXPECT_NEAR(muzzle.getForwardVector().y, std::cos(pitch), 1e-5f);
  EXPECT_NEAR(muzzle.getForwardVector().z, -std::sin(pitch), 1e-5f);
  // The overload taking a name starts a script action; its flags are hold, wait for end and first
  // person.
  hero->setActionThread("wave", false, true, false);
  hero->getRenderMuzzleTransform(0, &muzzle);
  EXPECT_NEAR((muzzle.getPosition() - Point3F(0, 1, 0.25f)).len(), 0.0f, 1e-4f);
  EXPECT_NEAR(muzzle.getForwardVector().y, 1.0f, 1e-5f);

  // A disabled player's muzzle ignores the wall. A living player's damage decides its state.
  hero->setDamageLevel(hero->getShapeData()->maxDamage);
  hero->getMuzzleTransform(0, &muzzle);
  // Back at the node's own position although the wall has not moved and the fraction was not
  // recalculated.
  EXPECT_NEAR((muzzle.getPosition() - Point3F(0, 2, 1)).len(), 0.0f, 1e-5f);
}

TEST_F(PlayerCameraTest, TheCameraForwardVectorOfTheConnection) {
  // No connection yet: straight along y.
  Con::evaluate("$v = getCameraForwardVector();");
  EXPECT_STREQ(Con::getVariable("$v"), "0 1 0");
  startConnections();
  // A connection without a control object.
  Con::evaluate("$v = getCameraForwardVector();");
  EXPECT_STREQ(Con::getVariable("$v"), "0 1 0");
  // A turn of 30 degrees gives the vector (0.5, 0.866), the sine and cosine checked at the end.
  hero->setTransform(MatrixF(EulerF(0, 0, M_PI_F / 6)));
  server->setControlObject(hero);
  server->setFirstPerson(true);
  // Lets the client receive its control object; the check below stops the test if it has not
  // arrived.
  for (S32 i = 0; i < 3; i++)
    server->sendPacket();
  ASSERT_NE(client->getControlObject(), nullptr);
  // Each end of the connection holds its own first-person setting, so the client's is set as well.
  client->setFirstPerson(true);
  Con::evaluate("$v = getCameraForwardVector();");
  F32 x = 0, y = 0, z = 0;
  ASSERT_EQ(sscanf(Con::getVariable("$v"), "%g %g %g", &x, &y, &z), 3);
  // A tolerance of 0.06 in x is about 4 degrees at this angle, still far from the default vector 0
  // 1 0.
  EXPECT_NEAR(x, 0.5f, 0.06f);
  EXPECT_NEAR(y, 0.866f, 0.06f);
}

}  // namespace
