// Where a hit lands, the living and dead states with their type bits and damage pose, and a dead
// body following its animation's ground motion and lying down on the ground below it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/player/playerWorld.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"

namespace {

class PlayerDamageTest : public PlayerWorldTest {
 protected:
  void SetUp() override {
    PlayerWorldTest::SetUp();
    addCharacterShape("body", {{"root", {0, 0, 0}},
                               {"runFwd", {0, 5, 0}},
                               {"death", {0, 2, 0}, false},
                               {"Damage", {0, 0, 0}, false}});
    data = makePlayerData("BodyData", "shapeFile = \"shapes/body.sbt\"; maxDamage = 10; destroyedLevel = 8;");
    ASSERT_NE(data, nullptr);
    for (const char* cb : {"onAdd", "onRemove", "onNewDataBlock", "onDisabled", "onEnabled", "onDestroyed"})
      scripts.define("BodyData", cb);
    body = makePlayer(data, "Body");
    ASSERT_NE(body, nullptr);
  }
  // Ground through the origin, tilted by angle about x.
  WorldBlock* tiltedGround(F32 angle) {
    const MatrixF tilt(EulerF(angle, 0, 0));
    std::vector<Point3F> quad = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
    for (Point3F& p : quad)
      tilt.mulP(p);
    return addPolygons({quad}, StaticObjectType);
  }
  std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }
  F32 damagePose(Player* p) const {
    TSShapeInstance* si = p->getShapeInstance();
    const S32 seq = si->getShape()->findSequence("Damage");
    for (U32 i = 0; i < si->threadCount(); i++)
      if (si->getSequence(si->getThread(i)) == seq)
        return si->getPos(si->getThread(i));
    return -1.0f;
  }
  U32 countInContainer(Container& container, U32 mask) const {
    U32 n = 0;
    container.findObjects(
        Box3F(-100, -100, -100, 100, 100, 100), mask, [](SceneObject*, void* key) { ++*static_cast<U32*>(key); },
        &n);
    return n;
  }

  PlayerData* data = nullptr;
  Player* body = nullptr;
};

std::string exact(const Point3F& p) {
  char buf[96];
  dSprintf(buf, sizeof(buf), "%.9g %.9g %.9g", p.x, p.y, p.z);
  return buf;
}

TEST_F(PlayerDamageTest, HitLocationsInTheBodysOwnAxes) {
  // Turned a quarter and moved: the location is read in the body's axes.
  body->setTransform(MatrixF(EulerF(0, 0, M_PI_F / 2), Point3F(10, 20, 5)));
  const F32 legsTop = 2.3f * 0.55f;
  const F32 torsoTop = 2.3f * 0.85f;
  struct Case {
    Point3F local;  // x right, y forward, z up
    const char* text;
  };
  const Case cases[] = {
      {{0.2f, 0.3f, 0.5f}, "legs front_right"},
      {{0, 0, 1}, "legs front_left"},
      {{-0.2f, -0.3f, 1}, "legs back_left"},
      {{0.2f, -0.3f, 1}, "legs back_right"},
      {{0.2f, 0.3f, 1.5f}, "torso front_right"},
      {{-0.2f, 0.3f, 1.9f}, "torso front_left"},
      // The default head grid is one cell wide: everything inside the box is in the middle.
      {{0, 0, 2.1f}, "head middle_middle"},
      {{0.4f, -0.4f, 2.2f}, "head middle_middle"},
      {{-0.6f, -0.6f, 2.1f}, "head left_back"},
      {{0.6f, 0.6f, 2.1f}, "head right_front"},
  };
  for (const Case& c : cases) {
    Point3F world;
    body->getTransform().mulP(c.local, &world);
    EXPECT_EQ(eval("return Body.getDamageLocation(\"" + exact(world) + "\");"), c.text) << c.text;
  }

  // At the origin the text is the local point, so the bounds can be hit exactly.
  body->setTransform(MatrixF());
  const struct {
    std::string point;
    const char* text;
  } bounds[] = {
      {exact({0.1f, 0.1f, legsTop}), "legs front_right"},
      {exact({0.1f, 0.1f, std::nextafter(legsTop, 10.0f)}), "torso front_right"},
      {exact({0.1f, 0.1f, torsoTop}), "torso front_right"},
      {exact({0.1f, 0.1f, std::nextafter(torsoTop, 10.0f)}), "head middle_middle"},
      {exact({0.5f, 0.5f, 2.2f}), "head middle_middle"},
      {exact({-0.5f, -0.5f, 2.2f}), "head middle_middle"},
      {"1 2", "legs front_right"},
      {"-1", "legs front_left"},
      {"", "legs front_left"},
  };
  for (const auto& b : bounds)
    EXPECT_EQ(eval("return Body.getDamageLocation(\"" + b.point + "\");"), b.text) << b.point;
}

TEST_F(PlayerDamageTest, TheHeadGridWithItsOwnPercentages) {
  // A box longer in y than in x: back and front scale with x, left and right with y.
  PlayerData* grid = makePlayerData("GridData",
                                    "shapeFile = \"shapes/body.sbt\"; boundingBox = \"2 4 2\";"
                                    "boxHeadLeftPercentage = 1; boxHeadRightPercentage = 2;"
                                    "boxHeadBackPercentage = -1; boxHeadFrontPercentage = 0;");
  ASSERT_NE(grid, nullptr);
  Player* head = makePlayer(grid, "Head");
  ASSERT_NE(head, nullptr);
  // left 2, right 6 (x); back -3, front -1 (y).
  const F32 xs[3] = {1.9f, 2.0f, 6.1f};
  const F32 ys[3] = {-3.1f, -3.0f, -0.9f};
  const char* names[9] = {"left_back",  "middle_back",  "right_back",  "left_middle", "middle_middle",
                          "right_middle", "left_front", "middle_front", "right_front"};
  for (S32 row = 0; row < 3; row++)
    for (S32 column = 0; column < 3; column++) {
      const std::string point = exact({xs[column], ys[row], 1.9f});
      EXPECT_EQ(eval("return Head.getDamageLocation(\"" + point + "\");"),
                std::string("head ") + names[row * 3 + column])
          << point;
    }
  // The upper bounds belong to their cell.
  EXPECT_EQ(eval("return Head.getDamageLocation(\"6 -1 1.9\");"), "head middle_middle");
}

TEST_F(PlayerDamageTest, TheDamageLevelDecidesTheStateOnTheServer) {
  startConnections();
  Player* ghost = ghostAfterPackets(body);
  ASSERT_NE(ghost, nullptr);
  auto stateCalls = [this] {
    std::vector<std::string> out;
    for (const ScriptRecorder::Call& c : scripts.calls())
      if (c.name.rfind("on", 0) == 0 && c.name != "onAdd" && c.name != "onNewDataBlock")
        out.push_back(c.name);
    return out;
  };

  scripts.clear();
  body->setDamageLevel(9.9f);
  EXPECT_EQ(body->getDamageState(), ShapeBase::Enabled);
  body->setDamageLevel(10);
  EXPECT_EQ(body->getDamageState(), ShapeBase::Disabled);
  body->setDamageLevel(4);
  EXPECT_EQ(body->getDamageState(), ShapeBase::Enabled);
  EXPECT_EQ(stateCalls(), (std::vector<std::string>{"onDisabled", "onEnabled"}));
  // The pose follows damage over the destroyed level.
  EXPECT_FLOAT_EQ(damagePose(body), 0.5f);
  body->setDamageLevel(9);
  EXPECT_FLOAT_EQ(damagePose(body), 1.0f);

  // A copy's damage leaves its state to the server.
  ghost->setDamageLevel(10);
  EXPECT_EQ(ghost->getDamageState(), ShapeBase::Enabled);
  EXPECT_FLOAT_EQ(damagePose(ghost), 1.0f);

  // No destroyed level to measure against: the full damage pose.
  for (const char* level : {"0", "-2"}) {
    PlayerData* flat = makePlayerData((std::string("Flat") + (level[0] == '-' ? "Neg" : "Zero")).c_str(),
                                      (std::string("shapeFile = \"shapes/body.sbt\"; maxDamage = 10; destroyedLevel = ") +
                                       level + ";")
                                          .c_str());
    ASSERT_NE(flat, nullptr);
    Player* p = makePlayer(flat);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(damagePose(p), 1.0f) << level;
    p->setDamageLevel(2);
    EXPECT_FLOAT_EQ(damagePose(p), 1.0f) << level;
    EXPECT_EQ(p->getDamageState(), ShapeBase::Enabled) << level;
    // Taken in place of another datablock, the new one's levels count at once.
    Player* changed = makePlayer(data);
    ASSERT_NE(changed, nullptr);
    EXPECT_FLOAT_EQ(damagePose(changed), 0.0f) << level;
    ASSERT_TRUE(changed->setDataBlock(flat));
    EXPECT_FLOAT_EQ(damagePose(changed), 1.0f) << level;
  }
}

TEST_F(PlayerDamageTest, ADeadBodyIsACorpseNotAPlayer) {
  startConnections();
  Player* ghost = ghostAfterPackets(body);
  ASSERT_NE(ghost, nullptr);
  const U32 both = PlayerObjectType | CorpseObjectType;
  EXPECT_EQ(body->getTypeMask() & both, U32(PlayerObjectType));
  EXPECT_EQ(countInContainer(gServerContainer, PlayerObjectType), 1u);

  body->setDamageLevel(10);
  EXPECT_EQ(body->getTypeMask() & both, U32(CorpseObjectType));
  EXPECT_EQ(countInContainer(gServerContainer, PlayerObjectType), 0u);
  EXPECT_EQ(countInContainer(gServerContainer, CorpseObjectType), 1u);

  // The copy swaps its bits with the state it receives, Destroyed included.
  for (ShapeBase::DamageState state : {ShapeBase::Disabled, ShapeBase::Destroyed, ShapeBase::Enabled}) {
    ghost->setDamageState(state);
    EXPECT_EQ(ghost->getTypeMask() & both, state == ShapeBase::Enabled ? U32(PlayerObjectType) : U32(CorpseObjectType))
        << state;
  }
  body->setDamageLevel(0);
  EXPECT_EQ(body->getTypeMask() & both, U32(PlayerObjectType));
}

TEST_F(PlayerDamageTest, TheDeathAnimationsGroundMotionBecomesTheOffset) {
  TSShapeInstance* si = body->getShapeInstance();
  body->setActionThread(42, true, false, true, false, false);
  ASSERT_TRUE(body->isInDeathAnimation());
  TSThread* thread = body->getActionAnimation().thread;
  // Two units forward over the second the animation lasts.
  si->setPos(thread, 0.25f);
  body->updateDeathOffsets();
  EXPECT_NEAR((body->getDeathOffset() - Point3F(0, 0.5f, 0)).len(), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(body->getDeathLastPos(), 0.25f);
  si->setPos(thread, 0.75f);
  body->updateDeathOffsets();
  EXPECT_NEAR((body->getDeathOffset() - Point3F(0, 1.0f, 0)).len(), 0.0f, 1e-5f);
  body->updateDeathOffsets();
  EXPECT_NEAR(body->getDeathOffset().len(), 0.0f, 1e-6f);

  // Any other action clears the whole death state.
  tiltedGround(0.3f);
  body->conformToGround(-1, Point3F(0, 0, 0), 0, 0.5f);
  ASSERT_NE(body->getDeathSink(), 0.0f);
  si->setPos(thread, 0.5f);
  body->updateDeathOffsets();
  body->setActionThread(Player::RootAnim, true, false, false, false, false);
  body->updateDeathOffsets();
  EXPECT_EQ(body->getDeathOffset(), Point3F(0, 0, 0));
  EXPECT_FLOAT_EQ(body->getDeathLastPos(), 0.0f);
  EXPECT_EQ(body->getDeathNormal(), VectorF(0, 0, 1));
  EXPECT_FLOAT_EQ(body->getDeathSink(), 0.0f);
}

TEST_F(PlayerDamageTest, ABodyLeansOntoASlopeALittleEachTick) {
  // 20 degrees about x.
  const F32 angle = mDegToRad(20.0f);
  tiltedGround(angle);
  const VectorF ground = MatrixF(EulerF(angle, 0, 0)).getUpVector();
  ASSERT_NEAR(ground.y, std::sin(angle), 1e-6f);
  const F32 radius = 0.5f;
  const F32 sinkTarget = radius * std::tan(angle);
  const Point3F pos(0, 0, 0);

  VectorF lastNormal = body->getDeathNormal();
  F32 lastSink = body->getDeathSink();
  S32 ticks = 0;
  for (; ticks < 200; ticks++) {
    const MatrixF* mat = body->conformToGround(-1, pos, 0, radius);
    ASSERT_NE(mat, nullptr);
    const VectorF n = body->getDeathNormal();
    const F32 sink = body->getDeathSink();
    EXPECT_LE(mFabs(n.x - lastNormal.x), 0.008f + 1e-6f);
    EXPECT_LE(mFabs(n.y - lastNormal.y), 0.008f + 1e-6f);
    EXPECT_LE(mFabs(n.z - lastNormal.z), 0.008f + 1e-6f);
    EXPECT_LE(mFabs(sink - lastSink), 0.0048f + 1e-6f);
    // Up is the eased normal, the body keeps facing along its yaw, and sinks by the eased sink.
    VectorF up = n;
    up.normalize();
    EXPECT_NEAR((mat->getUpVector() - up).len(), 0.0f, 1e-5f);
    EXPECT_NEAR(mat->getRightVector().y, 0.0f, 1e-5f);
    EXPECT_NEAR(mat->getPosition().z, -sink, 1e-6f);
    if (n == lastNormal && sink == lastSink)
      break;
    lastNormal = n;
    lastSink = sink;
  }
  // 0.342 at 0.008 a tick: 43 ticks to lean in.
  EXPECT_EQ(ticks, 43);
  EXPECT_NEAR((body->getDeathNormal() - ground).len(), 0.0f, 1e-5f);
  EXPECT_NEAR(body->getDeathSink(), sinkTarget, 1e-5f);

  // A frame eases from the stored values by its share of a tick and stores nothing.
  body->updateDeathOffsets();  // no death action: upright again
  const MatrixF* frame = body->conformToGround(0.5f, pos, 0, radius);
  ASSERT_NE(frame, nullptr);
  VectorF expected(0, 0.004f, 0.996f);
  expected.normalize();
  EXPECT_NEAR((frame->getUpVector() - expected).len(), 0.0f, 1e-5f);
  EXPECT_NEAR(frame->getPosition().z, -0.0024f, 1e-6f);
  EXPECT_EQ(body->getDeathNormal(), VectorF(0, 0, 1));
  EXPECT_FLOAT_EQ(body->getDeathSink(), 0.0f);
}

TEST_F(PlayerDamageTest, NoGroundCloseEnoughKeepsTheBodyUpright) {
  tiltedGround(0.3f);
  // Hit, but 2.2 or more above it: no transform, though the tick still eases the normal.
  EXPECT_EQ(body->conformToGround(-1, Point3F(0, 0, 2.25f), 0, 0.5f), nullptr);
  EXPECT_NE(body->getDeathNormal(), VectorF(0, 0, 1));
  EXPECT_NE(body->conformToGround(-1, Point3F(0, 0, 2.1f), 0, 0.5f), nullptr);
  // Nothing within 4 below: no transform, nothing eased.
  body->updateDeathOffsets();
  EXPECT_EQ(body->conformToGround(-1, Point3F(0, 0, 5), 0, 0.5f), nullptr);
  EXPECT_EQ(body->conformToGround(-1, Point3F(50, 0, 0), 0, 0.5f), nullptr);
  EXPECT_EQ(body->getDeathNormal(), VectorF(0, 0, 1));
}

TEST_F(PlayerDamageTest, OnAStairTheCornersGiveTheNormalAndHalfTheSink) {
  // The lower step for y < 0, the upper one 0.3 higher from y = 0.
  addBlock(Box3F(-5, -5, -1, 5, 0, 0));
  addBlock(Box3F(-5, 0, -1, 5, 5, 0.3f));
  const Point3F pos(0, -0.1f, 0);
  VectorF stair(0, -0.3f, 1);
  stair.normalize();
  for (S32 i = 0; i < 200; i++)
    ASSERT_NE(body->conformToGround(-1, pos, 0, 0.5f), nullptr);
  EXPECT_NEAR((body->getDeathNormal() - stair).len(), 0.0f, 1e-5f);
  // Half of 0.5 x 0.3 / 1.
  EXPECT_NEAR(body->getDeathSink(), 0.075f, 1e-5f);

  // With a corner over nothing, the flat ground under the centre holds: upright, no sink.
  body->updateDeathOffsets();
  const MatrixF* edge = body->conformToGround(-1, Point3F(-4.8f, -0.1f, 0), 0, 0.5f);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->getUpVector(), VectorF(0, 0, 1));
  EXPECT_FLOAT_EQ(body->getDeathSink(), 0.0f);
}

TEST_F(PlayerDamageTest, TheRenderPositionOfADeadBodyLiesOnTheGround) {
  tiltedGround(0.3f);
  const Point3F pos(0, 0, 0);
  const Point3F rot(0, 0, 0.4f);
  body->setActionThread(42, true, false, true, false, false);
  body->setRenderPosition(pos, rot);
  // The slope faces +y: the body leans that way.
  const F32 tilted = body->getRenderTransform().getUpVector().y;
  EXPECT_GT(tilted, 0.0f);
  EXPECT_NE(body->getDeathNormal(), VectorF(0, 0, 1));
  // A frame between ticks tilts it as far again without keeping it.
  const VectorF stored = body->getDeathNormal();
  body->setRenderPosition(pos, rot, 1.0f);
  EXPECT_GT(body->getRenderTransform().getUpVector().y, tilted);
  EXPECT_EQ(body->getDeathNormal(), stored);

  // Standing again, the body is upright at once.
  body->setActionThread(Player::RootAnim, true, false, false, false, false);
  body->setRenderPosition(pos, rot, 0.5f);
  EXPECT_EQ(body->getDeathNormal(), VectorF(0, 0, 1));
  EXPECT_NEAR((body->getRenderTransform().getUpVector() - VectorF(0, 0, 1)).len(), 0.0f, 1e-6f);
  EXPECT_NEAR(body->getRenderTransform().getForwardVector().x, std::sin(0.4f), 1e-6f);
}

// The same on a floor, moving.
// Away from the test's first body, at the origin.
class PlayerDeathWorldTest : public PlayerDamageTest {
 protected:
  void SetUp() override {
    PlayerDamageTest::SetUp();
    ASSERT_NE(addFloor(), nullptr);
  }
};

TEST_F(PlayerDeathWorldTest, ADeadPlayerNoLongerBlocksAnotherPlayersMove) {
  for (bool dead : {false, true}) {
    Player* other = placePlayer(walker, Point3F(20, 1.5f, 0.01f));
    if (dead)
      other->setDamageLevel(walker->maxDamage);
    Player* p = placePlayer(walker, Point3F(20, 0.45f, 0.01f));
    integrate(p, VectorF(0, 5, 0));
    if (dead) {
      EXPECT_NEAR(p->getPosition().y, 0.45f + 5 * Player::TickSec, 1e-4f);
    } else {
      EXPECT_LT(p->getPosition().y, 0.5f);
    }
    p->deleteObject();
    other->deleteObject();
  }
}

TEST_F(PlayerDeathWorldTest, TheDeathAnimationMovesABodyAtRest) {
  Player* p = placePlayer(data, Point3F(20, 0, 0.01f));
  // Facing +x: the animation's forward motion goes along x.
  p->setTransform(MatrixF(EulerF(0, 0, M_PI_F / 2), Point3F(20, 0, 0.01f)));
  p->setActionThread(42, true, false, true, false, false);
  p->getShapeInstance()->setPos(p->getActionAnimation().thread, 0.25f);
  p->updateDeathOffsets();
  integrate(p, VectorF(0, 0, 0));
  EXPECT_NEAR((p->getPosition() - Point3F(20.5f, 0, 0.01f)).len(), 0.0f, 1e-4f);
  EXPECT_EQ(p->getDeathOffset(), Point3F(0, 0, 0));
  // Used once: the next integration leaves the body where it is.
  integrate(p, VectorF(0, 0, 0));
  EXPECT_NEAR((p->getPosition() - Point3F(20.5f, 0, 0.01f)).len(), 0.0f, 1e-4f);
  // Out of the death animation the offset is dropped before it moves anything.
  p->getShapeInstance()->setPos(p->getActionAnimation().thread, 0.75f);
  p->setActionThread(Player::RootAnim, true, false, false, false, false);
  p->updateDeathOffsets();
  integrate(p, VectorF(0, 0, 0));
  EXPECT_NEAR((p->getPosition() - Point3F(20.5f, 0, 0.01f)).len(), 0.0f, 1e-4f);
}

}  // namespace
