// Jumps and dismounts: when a jump and a jet jump are allowed, the ballistic jump off a ladder,
// pipe, ledge or plank, and the scripts' question whether a dismount point is free.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/playerFixture.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeBuilder.h"

namespace {

class PlayerJumpTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    addFullShape("hero");
    heroData = makePlayerData("DorunData",
                              "shapeFile = \"shapes/hero.sbt\"; mass = 9; maxEnergy = 100; minJumpEnergy = 10;"
                              "jetMinJumpEnergy = 20; jetJumpForce = 100;");
    ASSERT_NE(heroData, nullptr);
    hero = makePlayer(heroData, "Hero");
    ASSERT_NE(hero, nullptr);
    scripts.define("PlayerData", "onEndClimb");
    scripts.define(nullptr, "PlayerImpact");
    scripts.define(nullptr, "PlayerLanding");
  }
  // A box of scenery the dismount test sees (a static shape), placed with its corner at lo.
  ShapeBaseProbe* block(const char* name, const Point3F& lo, const Point3F& hi) {
    const Box3F box(Point3F(0, 0, 0), hi - lo);
    addShape(name, [box](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), box);
      b.addBoxMesh(b.addObject("hull", root), b.addDetail("Collision-1", -1), box);
    });
    ShapeBaseData* db = makeShapeData((std::string(name) + "Data").c_str(),
                                      (std::string("shapeFile = \"shapes/") + name + ".sbt\";").c_str());
    ShapeBaseProbe* obj = makeShape(db, name);
    if (obj) {
      obj->setTransform(MatrixF(EulerF(0, 0, 0), lo));
      obj->placeInScene(StaticShapeObjectType);
    }
    return obj;
  }
  static std::string eval(const char* text) {
    Con::evaluate((std::string("$r = ") + text + ";").c_str());
    return Con::getVariable("$r");
  }
  // A ray along x through the object's middle, looking for objects of its kind only.
  static bool rayHits(SceneObject* obj) {
    Point3F c;
    obj->getWorldBox().getCenter(&c);
    RayInfo info;
    return gServerContainer.castRay(c + Point3F(-5, 0, 0), c + Point3F(5, 0, 0), obj->getTypeMask(), &info) &&
           info.object == obj;
  }

  PlayerData* heroData = nullptr;
  Player* hero = nullptr;
};

TEST_F(PlayerJumpTest, JumpAndJetJumpPermissions) {
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ASSERT_NE(seatData, nullptr);
  enum Flip { Nothing, Recover, Dead, Seated, Delay, LowEnergy, JetEnergy, LastContact8, LastContact7, NoJetForce };
  struct Case {
    const char* what;
    Flip flip;
    bool jump, jet;
  };
  const Case cases[] = {
      {"everything holds", Nothing, true, true},
      {"recovering", Recover, false, false},
      {"dead", Dead, false, false},
      {"seated", Seated, false, false},
      {"jump delay", Delay, false, true},
      {"energy just under the jump's", LowEnergy, false, false},
      {"energy for a jump, not a jet jump", JetEnergy, true, false},
      {"no jump surface for 8 ticks", LastContact8, false, true},
      {"a jump surface 7 ticks ago", LastContact7, true, true},
      {"no jet force at full energy", NoJetForce, true, false},
  };
  for (const Case& c : cases) {
    heroData->jetJumpForce = c.flip == NoJetForce ? 0.0f : 100.0f;
    Player* obj = makePlayer(heroData);
    ShapeBaseProbe* seat = makeShape(seatData);
    ASSERT_TRUE(obj && seat);
    obj->setEnergyLevel(c.flip == LowEnergy ? 9.99f : (c.flip == JetEnergy ? 19.99f : 100.0f));
    if (c.flip == Recover)
      obj->setState(Player::RecoverState, 5);
    if (c.flip == Dead)
      obj->setDamageState(ShapeBase::Disabled);
    if (c.flip == Seated) {
      ASSERT_TRUE(seat->mountObject(obj, 0));
    }
    obj->setJumpDelay(c.flip == Delay ? 1 : 0);
    obj->setJumpSurfaceLastContact(c.flip == LastContact8 ? 8 : (c.flip == LastContact7 ? 7 : 0));
    EXPECT_EQ(obj->canJump(), c.jump) << c.what;
    EXPECT_EQ(obj->canJetJump(), c.jet) << c.what;
    obj->deleteObject();
    seat->deleteObject();
  }
}

TEST_F(PlayerJumpTest, TheClimbOffJumpTable) {
  enum Climb { Ledge, Ladder, Pipe, Plank };
  // Velocity in the body's frame; the body faces +y, or +x for the turned row.
  struct Case {
    const char* what;
    Climb climb;
    F32 yaw;
    Point3F velocity;
    Point3F offset;   // the target from the hero's place
  };
  const Point3F none(0, 0, 0);
  const Case cases[] = {
      {"ledge, sideways right", Ledge, 0, {1, 0.5f, 0}, {1.5f, 0, 0}},
      {"ledge, sideways left", Ledge, 0, {-1, 0.5f, 0}, {-1.5f, 0, 0}},
      {"ledge, backward", Ledge, 0, {0, -1, 0}, {0, -2, 0}},
      {"ledge, forward", Ledge, 0, {0, 1, 0}, {0, 0.75f, 0}},
      {"ladder, sideways right", Ladder, 0, {1, 1, 0}, {1.5f, 0, 0}},
      {"ladder, backward", Ladder, 0, {0, -1, 0}, {0, -2, 0}},
      {"ladder, climbing", Ladder, 0, {0, 1, 0}, none},
      {"pipe, sideways left", Pipe, 0, {-1, 0, 0}, {-1.5f, 0, 0}},
      {"pipe, climbing", Pipe, 0, {0, 1, 0}, none},
      {"plank, sideways", Plank, 0, {1, 0, 0}, none},
      {"plank, backward", Plank, 0, {0, -1, 0}, {0, -2, 0}},
      {"plank, forward", Plank, 0, {0, 1, 0}, {0, 2, 0}},
      // Facing +x the body's right is -y: a world velocity of -y is a step to the right.
      {"ladder, turned, sideways right", Ladder, M_PI_F / 2, {0, -1, 0}, {0, -1.5f, 0}},
  };
  const Point3F home(10, 20, 5);
  for (const Case& c : cases) {
    Player* obj = makePlayer(heroData);
    ASSERT_NE(obj, nullptr);
    obj->setPosition(home, Point3F(0, 0, c.yaw));
    obj->setVelocity(c.velocity);
    Player::PlayerMovementFlags& f = obj->movementFlags();
    f.onLedge = c.climb == Ledge;
    f.onLadder = c.climb == Ladder;
    f.onPipe = c.climb == Pipe;
    f.onPlank = c.climb == Plank;
    heroData->maxForwardSpeed = heroData->maxBackwardSpeed = 0.6f;
    heroData->maxSideSpeed = 9.0f;
    scripts.clear();
    obj->jumpOffClimbable();

    // v = (2 n.x, 2 n.y, 11.975526 + n.z) times the distance, 60 and 1 / mass.
    const F32 dist = c.offset.len();
    Point3F n = c.offset;
    n.normalize();
    const Point3F expect = Point3F(2 * n.x, 2 * n.y, 11.975526f + n.z) * (dist * 60.0f / 9.0f);
    EXPECT_NEAR(obj->getVelocity().x, expect.x, 1e-3f) << c.what;
    EXPECT_NEAR(obj->getVelocity().y, expect.y, 1e-3f) << c.what;
    EXPECT_NEAR(obj->getVelocity().z, expect.z, 1e-3f) << c.what;
    const bool leaves = c.climb != Plank;
    EXPECT_FLOAT_EQ(heroData->maxForwardSpeed, leaves ? 2.62f : 0.6f) << c.what;
    EXPECT_FLOAT_EQ(heroData->maxBackwardSpeed, leaves ? 4.0f : 0.6f) << c.what;
    EXPECT_FLOAT_EQ(heroData->maxSideSpeed, leaves ? 3.5f : 9.0f) << c.what;
    EXPECT_FALSE(f.onLedge || f.onLadder || f.onPipe) << c.what;
    EXPECT_EQ(f.onPlank, c.climb == Plank) << c.what;
    ASSERT_EQ(scripts.countOf("onEndClimb"), c.climb == Pipe ? 1u : 0u) << c.what;
    if (c.climb == Pipe) {
      EXPECT_EQ(scripts.callsTo("onEndClimb")[0].args[1], obj->getIdString());
    }
    EXPECT_EQ(obj->getActionAnimation().action, Player::OnEndOfClimbAnim) << c.what;
    obj->deleteObject();
  }
}

TEST_F(PlayerJumpTest, ADismountPointIsFreeWhenNothingLiesOnTheWayOrAtIt) {
  ShapeBaseProbe* seat = block("Seat", Point3F(-1, -1, -1), Point3F(1, 1, 0));
  ShapeBaseProbe* wall = block("Wall", Point3F(-2, 2.9f, 0), Point3F(2, 3.1f, 3));
  ShapeBaseProbe* crate = block("Crate", Point3F(3, 4, 0), Point3F(4, 6, 1));
  ShapeBaseProbe* shelf = block("Shelf", Point3F(-1, 9, 10), Point3F(1, 11, 11));
  ASSERT_TRUE(seat && wall && crate && shelf);
  hero->setPosition(Point3F(0, 0, 0), Point3F(0, 0, 0));
  ASSERT_TRUE(seat->mountObject(hero, 0));
  struct Case {
    const char* call;
    const char* result;
  };
  const Case cases[] = {
      {"Hero.checkDismountPoint(\"0 0 1\", \"-3 0 1\")", "1"},
      {"Hero.checkDismountPoint(\"0 0 1\", \"0 0 -0.5\")", "1"},    // the seat itself is set aside
      {"Hero.checkDismountPoint(\"0 0 1\", \"0 5 1\")", "0"},        // through the wall
      {"Hero.checkDismountPoint(\"2.8 0 0.5\", \"2.8 5 0.5\")", "0"}, // the box would overlap the crate
      {"Hero.checkDismountPoint(\"0 8 10\", \"0 10 10\")", "0"},     // into the shelf
      {"Hero.checkDismountPoint(\"0 8\", \"0 10\")", "1"},           // z 0: under the shelf
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(c.call), c.result) << c.call;
    // Both boxes are back in the world afterwards.
    EXPECT_TRUE(rayHits(hero)) << c.call;
    EXPECT_TRUE(rayHits(seat)) << c.call;
  }

  // Starting inside his own box, the hero does not stand in his own way.
  Point3F c;
  hero->getWorldBox().getCenter(&c);
  char call[160];
  dSprintf(call, sizeof(call), "Hero.checkDismountPoint(\"%g %g %g\", \"%g %g %g\")", c.x, c.y, c.z, c.x - 4, c.y,
           c.z);
  EXPECT_EQ(eval(call), "1");

  // Standing on nothing the same two tests run with only the player set aside.
  hero->unmount();
  ASSERT_EQ(hero->getObjectMount(), nullptr);
  EXPECT_EQ(eval("Hero.checkDismountPoint(\"0 0 1\", \"0 5 1\")"), "0");
  EXPECT_EQ(eval("Hero.checkDismountPoint(\"0 0 1\", \"-3 0 1\")"), "1");
  EXPECT_EQ(eval("Hero.checkDismountPoint(\"0 0 1\", \"0 0 -0.5\")"), "0");
  EXPECT_TRUE(rayHits(hero));

  clearLines();
  EXPECT_EQ(eval("Hero.checkDismountPoint(\"0 0 0\")"), "");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: (Point3F oldPos, Point3F pos)"));
}

}  // namespace
