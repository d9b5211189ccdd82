// The position integration: landings and their Recover, stepping, sliding, the polygon-soup
// rule, collision callbacks, the working set and the cheap paths, displacement, the mission area
// and the player's own collision geometry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/collisionStats.h"
#include "collision/earlyOutPolyList.h"
#include "collision/convex.h"
#include "console/console.h"
#include "game/player/playerWorld.h"
#include "sceneGraph/container.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sphereF.h"

namespace {

class PlayerCollisionTest : public PlayerWorldTest {
 protected:
  void SetUp() override {
    PlayerWorldTest::SetUp();
    floor = addFloor();
    ASSERT_NE(floor, nullptr);
    resetCollisionStats();
  }
  WorldBlock* floor = nullptr;
};

TEST_F(PlayerCollisionTest, LandingSpeedChoosesTheRecoverTicks) {
  PlayerData* data = makeWalkerData("LanderData", "minImpactSpeed = 10; recoverDelay = 30;");
  scripts.define("LanderData", "onImpact");
  struct Case {
    F32 speed;
    bool recover;
    S32 ticks;
    bool sound;
  } cases[] = {
      {3.0f, false, 0, false},   // below a third of minImpactSpeed
      {5.0f, false, 0, true},    // loud, but no Recover
      {10.2f, true, 1, true},    // just above minImpactSpeed
      {15.0f, true, 17, true},   // 1 + floor(30 * 5 / 9)
      {19.0f, true, 30, true},   // 1.9 x minImpactSpeed: the full delay
      {30.0f, true, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Player* p = placePlayer(data, Point3F(0, 0, 0.05f));
    scripts.clear();
    integrate(p, VectorF(0, 0, -c.speed));
    // Backed off 0.01 from the floor, then the 0.01 rebound over what was left of the tick.
    const F32 hitTime = 0.05f / c.speed;
    EXPECT_NEAR(p->getPosition().z, 0.01f + 0.01f * (Player::TickSec - hitTime), 1e-4f);
    EXPECT_NEAR(p->getVelocity().z, 0.01f, 1e-4f);
    EXPECT_EQ(p->getState() == Player::RecoverState, c.recover);
    if (c.recover) {
      EXPECT_EQ(p->getRecoverTicks(), c.ticks);
    }
    EXPECT_EQ(p->getImpactSound(), c.sound ? 1 : 0);
    EXPECT_EQ(scripts.countOf("PlayerImpact"), c.recover ? 1u : 0u);
    const std::vector<ScriptRecorder::Call> impacts = scripts.callsTo("onImpact");
    ASSERT_EQ(impacts.size(), c.speed > 10.0f ? 1u : 0u);
    if (!impacts.empty()) {
      // The object form: the script learns what was hit.
      EXPECT_EQ(impacts[0].args[1], p->getIdString());
      EXPECT_EQ(impacts[0].args[2], floor->getIdString());
    }
    p->deleteObject();
  }
}

TEST_F(PlayerCollisionTest, WalkingIntoALowStepClimbsItAndKeepsGoing) {
  addStep(1.0f, 0.4f);
  Player* p = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  integrate(p, VectorF(0, 5, 0));
  EXPECT_NEAR(p->getPosition().z, 0.41f, 1e-4f);
  EXPECT_GT(p->getPosition().y, 0.45f + 5 * Player::TickSec - 0.02f);
  EXPECT_NEAR(p->getVelocity().y, 5.0f, 1e-4f);
}

TEST_F(PlayerCollisionTest, AHighWallIsSlidAlong) {
  addWall(1.0f, 2.0f);
  Player* p = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  integrate(p, VectorF(3, 5, 0));
  EXPECT_NEAR(p->getPosition().z, 0.01f, 1e-4f);
  EXPECT_NEAR(p->getPosition().y, 0.4912f, 1e-4f);
  EXPECT_GT(p->getPosition().x, 0.09f);
  EXPECT_NEAR(p->getVelocity().y, -0.01f, 1e-4f);
  EXPECT_NEAR(p->getVelocity().x, 3.0f, 1e-4f);
}

TEST_F(PlayerCollisionTest, NoRecoverWhileMountingOrAlreadyRecovering) {
  PlayerData* data = makeWalkerData("LanderData", "minImpactSpeed = 10; recoverDelay = 30;");
  Player* mounting = placePlayer(data, Point3F(0, 0, 0.05f));
  mounting->setMountPendingTicks(5);
  integrate(mounting, VectorF(0, 0, -30));
  EXPECT_EQ(mounting->getState(), Player::MoveState);
  EXPECT_EQ(mounting->getImpactSound(), 1);

  Player* recovering = placePlayer(data, Point3F(2, 0, 0.05f));
  recovering->setState(Player::RecoverState, 3);
  scripts.clear();
  integrate(recovering, VectorF(0, 0, -30));
  EXPECT_EQ(recovering->getRecoverTicks(), 3);
  EXPECT_EQ(scripts.countOf("PlayerImpact"), 0u);
}

TEST_F(PlayerCollisionTest, TheClientCopyRecoversButMakesNoImpactSoundOrCall) {
  PlayerData* data = makeWalkerData("LanderData", "minImpactSpeed = 10; recoverDelay = 30;");
  scripts.define("LanderData", "onImpact");
  Player* p = placePlayer(data, Point3F(0, 0, 0.05f));
  Player* ghost = clientCopy(p);
  ASSERT_NE(ghost, nullptr);
  ghost->setImpactSound(0);
  scripts.clear();
  integrate(ghost, VectorF(0, 0, -30));
  EXPECT_NEAR(ghost->getPosition().z, 0.01f, 1e-3f);
  EXPECT_EQ(ghost->getState(), Player::RecoverState);
  EXPECT_EQ(ghost->getImpactSound(), 0);
  EXPECT_EQ(scripts.countOf("onImpact"), 0u);
  // The client keeps its interpolation: from where it was to where it went.
  EXPECT_EQ(ghost->getDelta().pos, ghost->getPosition());
  EXPECT_NEAR(ghost->getDelta().posVec.z, 0.05f - ghost->getPosition().z, 1e-5f);
}

TEST_F(PlayerCollisionTest, StepsNeedTheStepFlagAndShareOneBudgetPerTick) {
  // A shape that does not let players step is a wall.
  ASSERT_NE(addStaticShape("Kerb", Box3F(-10, 1, 0, 10, 3, 0.4f), false, false), nullptr);
  Player* blocked = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  integrate(blocked, VectorF(0, 5, 0));
  EXPECT_NEAR(blocked->getPosition().z, 0.01f, 1e-4f);
  EXPECT_LT(blocked->getPosition().y, 0.5f);

  // One budget for the tick: a ledge of 0.3 out of 0.5 leaves 0.2, too little for the next 0.3.
  PlayerData* data = makeWalkerData("StepperData", "maxStepHeight = 0.5;");
  addBlock(Box3F(-10, 11, 0, 10, 13, 0.3f));
  addBlock(Box3F(-10, 14, 0, 10, 16, 0.6f));
  Player* p = placePlayer(data, Point3F(0, 10.6f, 0.01f));
  p->updateWorkingCollisionSet();
  F32 budget = 0.5f;
  Point3F pos(0, 10.6f, 0.01f);
  EXPECT_TRUE(p->step(&pos, &budget, 0.0f));
  EXPECT_NEAR(pos.z, 0.31f, 1e-5f);
  EXPECT_NEAR(budget, 0.2f, 1e-5f);
  pos.y = 13.6f;
  p->setPosition(pos, Point3F(0, 0, 0));
  p->updateWorkingCollisionSet();
  EXPECT_FALSE(p->step(&pos, &budget, 0.0f));
  EXPECT_NEAR(pos.z, 0.31f, 1e-5f);
  budget = 0.5f;
  EXPECT_TRUE(p->step(&pos, &budget, 0.0f));
  EXPECT_NEAR(pos.z, 0.61f, 1e-5f);
  // The step looks where the velocity takes the box by the end of the time given.
  p->setVelocity(VectorF(0, 10, 0));
  pos.set(0, 9.0f, 0.01f);
  budget = 0.5f;
  EXPECT_FALSE(p->step(&pos, &budget, 0.0f));
  EXPECT_TRUE(p->step(&pos, &budget, 0.2f));
}

TEST_F(PlayerCollisionTest, APolygonSoupShapeTouchedAtOnceGetsTheTenthOfASecondRule) {
  // The shape's faces are triangles: at x = 8 the player's box touches one of them, at x = -8
  // two (the diagonal of the face crosses the box).
  struct Case {
    const char* what;
    bool timeHack;
    F32 x;
    VectorF velocity;
    F32 y;   // where the player ends
    F32 vy;  // and its speed along y
  } cases[] = {
      // 0.1 s into the shape, then the rest of the tick runs backwards from there, into the face
      // again each time, until the five tries are used up: back at the start, stopped.
      {"time hack", true, 8, {0, 5, 0}, 0.5f, 0.0f},
      // Stuck at the face, then the rebound.
      {"field clear", false, 8, {0, 5, 0}, 0.49968f, -0.01f},
      {"two triangles", true, -8, {0, 5, 0}, 0.49968f, -0.01f},
      // The floor touched at the same time as the wall.
      {"wall and floor", true, 8, {0, 5, -1}, 0.49968f, -0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSStatic* wall = addStaticShape(c.timeHack ? "SoupWall" : "PlainWall", Box3F(-10, 1, 0, 10, 2, 20), c.timeHack);
    ASSERT_NE(wall, nullptr);
    Player* p = placePlayer(walker, Point3F(c.x, 0.5f, c.velocity.z < 0 ? 0.0f : 0.01f));
    integrate(p, c.velocity);
    EXPECT_NEAR(p->getPosition().y, c.y, 1e-5f);
    EXPECT_NEAR(p->getVelocity().y, c.vy, 1e-5f);
    p->deleteObject();
    wall->deleteObject();
  }
}

TEST_F(PlayerCollisionTest, FallingIntoANarrowGrooveTurnsTheVelocityAlongIt) {
  // Two faces of a V along y, their normals 128 degrees apart.
  const F32 s = 0.9f / 0.44f;
  addPolygons({{{0, -5, 0}, {0, 5, 0}, {-2, 5, 2 * s}, {-2, -5, 2 * s}},
               {{2, -5, 2 * s}, {2, 5, 2 * s}, {0, 5, 0}, {0, -5, 0}}});
  Player* p = placePlayer(walker, Point3F(0.05f, 0, 1.2f));
  integrate(p, VectorF(0, 1, -10));
  const VectorF v = p->getVelocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  // The whole speed left after the first face goes along the crease, the way the player moved.
  EXPECT_GT(v.y, 5.0f);
}

TEST_F(PlayerCollisionTest, HittingAnotherPlayerQueuesTheTouchWithTheRelativeVelocity) {
  scripts.define("WalkerData", "onCollision");
  Player* p = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  Player* other = placePlayer(walker, Point3F(0, 1.5f, 0.01f));
  other->setVelocity(VectorF(0, 2, 0));
  integrate(p, VectorF(0, 5, 0));
  EXPECT_LT(p->getPosition().y, 0.5f);
  const std::vector<ScriptRecorder::Call> calls = scripts.callsTo("onCollision");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[1], p->getIdString());
  EXPECT_EQ(calls[0].args[2], other->getIdString());
  EXPECT_EQ(calls[1].args[1], other->getIdString());
  EXPECT_EQ(calls[1].args[2], p->getIdString());
  // After the deflection the player moves at -0.01 along y; the other at +2.
  EXPECT_EQ(calls[0].args[3], "0 -2.01 0");

  // An interior wall is not a shape: nothing to tell.
  scripts.clear();
  addWall(11.0f);
  Player* q = placePlayer(walker, Point3F(0, 10.45f, 0.01f));
  integrate(q, VectorF(0, 5, 0));
  EXPECT_LT(q->getPosition().y, 10.5f);
  EXPECT_EQ(scripts.countOf("onCollision"), 0u);
}

TEST_F(PlayerCollisionTest, ACallbackMayDeleteWhatWasHitOrThePlayer) {
  PlayerData* data = makeWalkerData("LanderData", "minImpactSpeed = 3;");
  scripts.define("WalkerData", "onCollision");
  scripts.define("LanderData", "onCollision");
  // onImpact(%data, %obj, %hit, %vec) deletes what was hit.
  scripts.define("LanderData", "onImpact", [](SimObject*, const ScriptRecorder::Call& call) {
    SimObject* hit = Sim::findObject(call.args[2].c_str());
    if (hit)
      hit->deleteObject();
    return std::string();
  });
  Player* p = placePlayer(data, Point3F(0, 0.45f, 0.01f));
  SimObjectPtr<Player> other = placePlayer(walker, Point3F(0, 1.5f, 0.01f));
  integrate(p, VectorF(0, 5, 0));
  EXPECT_TRUE(other.isNull());
  EXPECT_EQ(scripts.countOf("onCollision"), 0u);
  EXPECT_LT(p->getPosition().y, 0.5f);

  // A landing whose callback deletes the player ends the integration there: no Recover calls.
  scripts.define("LanderData", "onImpact", [](SimObject*, const ScriptRecorder::Call& call) {
    Sim::findObject(call.args[1].c_str())->deleteObject();
    return std::string();
  });
  scripts.clear();
  SimObjectPtr<Player> faller = placePlayer(data, Point3F(5, 0, 0.05f));
  faller->incUseCount();
  Player* raw = faller;
  integrate(raw, VectorF(0, 0, -30));
  EXPECT_TRUE(raw->isDeleted());
  EXPECT_EQ(scripts.countOf("PlayerImpact"), 0u);
  raw->decUseCount();
}

TEST_F(PlayerCollisionTest, TheWorkingListIsRebuiltOnlyWhenThePlayerLeavesItsBox) {
  Player* p = placePlayer(walker, Point3F(0, 0, 0.01f));
  resetCollisionStats();
  p->updateWorkingCollisionSet();
  EXPECT_EQ(gCollisionStats.workingListUpdates, 1u);
  EXPECT_EQ(gCollisionStats.lastUpdateMask, Player::ServerContactMask);
  // The cached box is grown twice: small moves stay inside it.
  for (S32 i = 0; i < 3; i++) {
    integrate(p, VectorF(1, 0, 0));
  }
  EXPECT_EQ(gCollisionStats.workingListUpdates, 1u);
  integrate(p, VectorF(100, 0, 0));
  p->updateWorkingCollisionSet();
  EXPECT_EQ(gCollisionStats.workingListUpdates, 2u);

  Player* ghost = clientCopy(p);
  ASSERT_NE(ghost, nullptr);
  ghost->updateWorkingCollisionSet();
  EXPECT_EQ(gCollisionStats.lastUpdateMask, Player::ClientContactMask);
  // The client holds no triggers, items or corpses.
  EXPECT_EQ(Player::ClientContactMask & (TriggerObjectType | ItemObjectType | CorpseObjectType), 0u);
  // The player's own convex is never in its list.
  for (Convex* c : p->getConvex().getWorkingConvexes())
    EXPECT_NE(c->getObject(), p);
}

TEST_F(PlayerCollisionTest, APlayerAtRestDoesNoCollisionWork) {
  Player* p = placePlayer(walker, Point3F(0, 0, 0.01f));
  p->updateWorkingCollisionSet();
  resetCollisionStats();
  EXPECT_TRUE(p->updatePos(Player::TickSec));
  EXPECT_EQ(gCollisionStats.extrusions, 0u);
  EXPECT_NEAR(p->getPosition().z, 0.01f, 1e-6f);
  // Free air near nothing: the cheap test alone.
  Player* flyer = placePlayer(walker, Point3F(0, 0, 20));
  flyer->updateWorkingCollisionSet();
  resetCollisionStats();
  EXPECT_TRUE(integrate(flyer, VectorF(1, 0, 0)));
  EXPECT_EQ(gCollisionStats.extrusions, 0u);
  EXPECT_NEAR(flyer->getPosition().x, Player::TickSec, 1e-6f);
}

TEST_F(PlayerCollisionTest, DisplacementIsRefusedWhenStillOrNestedTooDeep) {
  Player* p = placePlayer(walker, Point3F(0, 0, 1));
  p->updateWorkingCollisionSet();
  p->setVelocity(VectorF(0.0005f, 0, 0));
  EXPECT_FALSE(p->displaceObject(Point3F(1, 0, 0)));
  EXPECT_EQ(p->getVelocity(), VectorF(0, 0, 0));

  struct Case {
    S32 depth;
    bool moves;
  } cases[] = {{16, true}, {17, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Player::displaceDepth() = c.depth;
    const Point3F before = p->getPosition();
    p->setVelocity(VectorF(2, 0, 0));
    EXPECT_EQ(p->displaceObject(Point3F(0.5f, 0, 0)), c.moves);
    EXPECT_EQ(Player::displaceDepth(), c.depth);
    if (c.moves) {
      // Along the velocity for as long as the displacement needs.
      EXPECT_NEAR(p->getPosition().x - before.x, 0.5f, 1e-5f);
      EXPECT_EQ(p->getDelta().pos, p->getPosition());
      EXPECT_EQ(p->getDelta().posVec, Point3F(0, 0, 0));
    } else {
      EXPECT_EQ(p->getPosition(), before);
      EXPECT_EQ(p->getVelocity(), VectorF(0, 0, 0));
    }
  }
}

TEST_F(PlayerCollisionTest, ThePhysicalZoneScalesTheVelocityWhileActive) {
  PhysicalZone* zone = addZone(Box3F(-10, 1, 0, 10, 5, 5), 0.5f);
  ASSERT_NE(zone, nullptr);
  Player* p = placePlayer(walker, Point3F(0, 0.45f, 0.01f));
  integrate(p, VectorF(0, 5, 0));
  EXPECT_NEAR(p->getVelocity().y, 2.5f, 1e-4f);
  zone->deactivate();
  Player* q = placePlayer(walker, Point3F(3, 0.45f, 0.01f));
  integrate(q, VectorF(0, 5, 0));
  EXPECT_NEAR(q->getVelocity().y, 5.0f, 1e-4f);
}

TEST_F(PlayerCollisionTest, CrossingTheMissionAreaCallsEachSideOnce) {
  scripts.define("WalkerData", "onEnterMissionArea");
  scripts.define("WalkerData", "onLeaveMissionArea");
  // Without the area nothing is said.
  Player* early = placePlayer(walker, Point3F(500, 0, 1));
  integrate(early, VectorF(1, 0, 0));
  EXPECT_TRUE(scripts.calls().empty());
  early->deleteObject();

  ASSERT_NE(addMissionArea(0, 0, 10, 10), nullptr);
  Player* p = placePlayer(walker, Point3F(-1, 5, 1));
  // Created outside: told on its first move.
  integrate(p, VectorF(0, 0, 0));
  ASSERT_EQ(scripts.countOf("onLeaveMissionArea"), 1u);
  EXPECT_EQ(scripts.callsTo("onLeaveMissionArea")[0].args[1], p->getIdString());
  struct Step {
    F32 x;
    const char* call;  // null: nothing
  } steps[] = {{-0.1f, nullptr}, {0.0f, "onEnterMissionArea"}, {5.0f, nullptr},
               {10.0f, nullptr}, {10.1f, "onLeaveMissionArea"}, {12.0f, nullptr}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    scripts.clear();
    p->setPosition(Point3F(s.x, 5, 1), Point3F(0, 0, 0));
    p->checkMissionArea();
    EXPECT_EQ(scripts.calls().size(), s.call ? 1u : 0u);
    if (s.call) {
      EXPECT_EQ(scripts.countOf(s.call), 1u);
    }
  }
}

TEST_F(PlayerCollisionTest, RaysHitTheBoxOfALivingPlayer) {
  Player* p = placePlayer(walker, Point3F(0, 0, 0));
  MatrixF turned(EulerF(0, 0, 1.0f));
  turned.setPosition(Point3F(0, 0, 0));
  p->setTransform(turned);
  RayInfo info;
  // From the side: the box face 0.5 from the centre.
  ASSERT_TRUE(gServerContainer.castRay(Point3F(-3, 0, 1), Point3F(3, 0, 1), PlayerObjectType, &info));
  EXPECT_EQ(info.object, p);
  EXPECT_GT(info.t, 0.0f);
  // The normal is the ray reversed, whatever face it met.
  EXPECT_NEAR(info.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(info.normal.y, 0.0f, 1e-4f);
  // From inside the box: at once.
  ASSERT_TRUE(gServerContainer.castRay(Point3F(0, 0, 1), Point3F(0, 0, 5), PlayerObjectType, &info));
  EXPECT_FLOAT_EQ(info.t, 0.0f);
  EXPECT_NEAR(info.normal.z, -1.0f, 1e-4f);
  // Past the box: nothing.
  EXPECT_FALSE(gServerContainer.castRay(Point3F(-3, 0, 3), Point3F(3, 0, 3), PlayerObjectType, &info));
  // A dead player is not hit, not even as the corpse it now is.
  p->setDamageLevel(p->getShapeData()->maxDamage);
  ASSERT_EQ(p->getDamageState(), ShapeBase::Disabled);
  EXPECT_FALSE(gServerContainer.castRay(Point3F(-3, 0, 1), Point3F(3, 0, 1), PlayerObjectType | CorpseObjectType,
                                        &info));
}

TEST_F(PlayerCollisionTest, ThePolygonListGetsTheBoxAtThePlayersPlace) {
  Player* p = placePlayer(walker, Point3F(3, 4, 5));
  EarlyOutPolyList inside;
  inside.setBoxPlanes(Box3F(3.2f, 4.2f, 6, 3.3f, 4.3f, 7));
  EXPECT_TRUE(p->buildPolyList(&inside, Box3F(), SphereF()));
  EXPECT_TRUE(inside.isEmpty());
  EarlyOutPolyList across;
  across.setBoxPlanes(Box3F(3.4f, 4, 6, 3.6f, 4.1f, 7));
  p->buildPolyList(&across, Box3F(), SphereF());
  EXPECT_FALSE(across.isEmpty());
}

}  // namespace
