// The contact search: ground for running and jumping, the picked normal, triggers, corpses and
// items, the client copy of an AI player, and the climbing flags mirrored for the scripts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/playerWorld.h"
#include "game/gameConnection.h"
#include "game/item.h"
#include "game/trigger.h"
#include "ts/tsShapeBuilder.h"

namespace {

class PlayerInteractionTest : public PlayerWorldTest {
 protected:
  // The normal starts at (9, 9, 9), which no unit normal can equal, so a search that leaves it
  // unwritten can be told from one that sets it.
  struct Result {
    bool run = false;
    bool jump = false;
    Point3F normal{9, 9, 9};
  };
  // The search as the move update runs it: run and jump false before the call.
  static Result search(Player* p) {
    Result r;
    // The working set is refreshed before each search, because tests move the player between
    // searches.
    p->updateWorkingCollisionSet();
    p->findInteraction(&r.run, &r.jump, &r.normal);
    return r;
  }
};

// The slopes sit on both sides of the two limits: 45 is under both, 70 is over 60 but under 80,
// and 82 is over both.
TEST_F(PlayerInteractionTest, GroundUnderTheFeetDecidesRunAndJump) {
  // runSurfaceAngle 80 and jumpSurfaceAngle 60 by default.
  struct Case {
    const char* what;
    F32 slope;  // degrees; negative: no ground
    bool run;
    bool jump;
  } cases[] = {
      {"flat floor", 0.0f, true, true},
      {"gentle slope", 45.0f, true, true},
      {"steep slope", 70.0f, true, false},
      {"too steep to run", 82.0f, false, false},
      {"no ground", -1.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldBlock* ground = nullptr;
    Player* p = nullptr;
    if (c.slope == 0.0f) {
      ground = addFloor();
      p = placePlayer(walker, Point3F(0, 0, 0.01f));
    } else if (c.slope > 0.0f) {
      ground = addSlope(0.0f, c.slope);
      // Above the slope's middle, its surface within the traction distance of the feet.
      const F32 z = 5.0f * mTan(mDegToRad(c.slope));
      // At 45 degrees z is 5 * tan(45) = 5, which puts the feet at 5.01.
      p = placePlayer(walker, Point3F(0, 5.0f, z + 0.01f));
    } else {
      p = placePlayer(walker, Point3F(0, 0, 5));
    }
    const Result r = search(p);
    EXPECT_EQ(r.run, c.run);
    EXPECT_EQ(r.jump, c.jump);
    // Contact is separate from permission: the 82 degree slope counts as touched although it
    // allows neither running nor jumping.
    EXPECT_EQ(p->getContacted(), ground != nullptr);
    if (ground) {
      const F32 a = mDegToRad(c.slope);
      EXPECT_NEAR(r.normal.z, mCos(a), 1e-4f);
      // The slope rises toward +y, so its normal leans toward -y; at 45 degrees it is about (0,
      // -0.707, 0.707).
      EXPECT_NEAR(r.normal.y, -mSin(a), 1e-4f);
      EXPECT_EQ(p->getContactNormal(), r.normal);
    } else {
      // With no ground the caller's normal stays untouched, while the player's own contact normal
      // reads (1, 1, 1).
      EXPECT_EQ(r.normal, Point3F(9, 9, 9));
      EXPECT_EQ(p->getContactNormal(), Point3F(1, 1, 1));
    }
    p->deleteObject();
    if (ground) {
      // The client twin is looked up through the server block, so it has to go first. Both are
      // removed so that the next case meets only its own ground.
      clientTwin(ground)->deleteObject();
      ground->deleteObject();
    }
  }
}

TEST_F(PlayerInteractionTest, OnALadderOrPipeTheClimberMayRunAndJumpWithoutGround) {
  Player* p = placePlayer(walker, Point3F(0, 0, 5));
  addBlock(Box3F(-1, 2, 0, 1, 3, 10));  // something in the list, nothing under the feet
  for (bool Player::PlayerMovementFlags::*flag :
       {&Player::PlayerMovementFlags::onLadder, &Player::PlayerMovementFlags::onPipe}) {
    // Cleared on each pass, so the pipe is tested without the ladder flag left from the pass
    // before.
    p->movementFlags() = Player::PlayerMovementFlags();
    p->movementFlags().*flag = true;
    const Result r = search(p);
    EXPECT_TRUE(r.run);
    EXPECT_TRUE(r.jump);
    // The permission comes from the flag alone: no contact is recorded and neither normal is
    // written.
    EXPECT_FALSE(p->getContacted());
    EXPECT_EQ(p->getContactNormal(), Point3F(1, 1, 1));
    EXPECT_EQ(r.normal, Point3F(9, 9, 9));
  }
}

TEST_F(PlayerInteractionTest, ATouchedTriggerIsEnteredOnTheServer) {
  scripts.define("ZoneData", "onEnterTrigger");
  // The polyhedron is a corner and three edge vectors, so the zone spans (-2, -2, 0) to (2, 2, 4)
  // and holds the player's position at z 0.5.
  Con::evaluate(
      "datablock TriggerData(ZoneData) {};"
      "new Trigger(Zone) { dataBlock = ZoneData; position = \"-2 -2 0\"; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\"; };");
  Trigger* zone = nullptr;
  ASSERT_TRUE(Sim::findObject("Zone", zone));
  Player* p = placePlayer(walker, Point3F(0, 0, 0.5f));
  search(p);
  // Asserted rather than expected, since the next line indexes the first call.
  ASSERT_EQ(scripts.countOf("onEnterTrigger"), 1u);
  EXPECT_EQ(scripts.callsTo("onEnterTrigger")[0].args[2], p->getIdString());
  EXPECT_TRUE(zone->isOccupant(p));
  // Once inside, further searches enter nothing.
  search(p);
  EXPECT_EQ(scripts.countOf("onEnterTrigger"), 1u);
}

TEST_F(PlayerInteractionTest, TheFlagsAreMirroredAfterEveryContact) {
  addFloor();
  Player* p = placePlayer(walker, Point3F(0, 0, 0.01f));
  Player::Variables& v = Player::variables();
  struct Case {
    const char* what;
    bool Player::PlayerMovementFlags::*flag;
    bool special, ledge, rope;
  } cases[] = {
      {"ladder", &Player::PlayerMovementFlags::onLadder, true, false, false},
      {"pipe", &Player::PlayerMovementFlags::onPipe, true, false, false},
      {"ledge", &Player::PlayerMovementFlags::onLedge, false, true, false},
      {"rope", &Player::PlayerMovementFlags::onRope, false, false, true},
      {"plank", &Player::PlayerMovementFlags::onPlank, false, false, false},
      {"none", nullptr, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->movementFlags() = Player::PlayerMovementFlags();
    // The "none" row has a null member pointer, which must not be dereferenced.
    if (c.flag)
      p->movementFlags().*(c.flag) = true;
    // specialMoves starts opposite to the expected value in every row, so it passes only if the
    // search writes it. For the ladder all three start false; for the ledge all start true, and
    // specialMoves and specialRopeWalk must be cleared.
    v.specialMoves = v.ledgeMoves = v.specialRopeWalk = !c.special;
    search(p);
    EXPECT_EQ(v.specialMoves, c.special);
    EXPECT_EQ(v.ledgeMoves, c.ledge);
    EXPECT_EQ(v.specialRopeWalk, c.rope);
  }
  // A search with no contact at all leaves them be.
  Player* flyer = placePlayer(walker, Point3F(50, 50, 50));
  // The flyer has no climbing flag set, so mirroring would turn this false, as in the "none" row.
  v.specialMoves = true;
  search(flyer);
  EXPECT_TRUE(v.specialMoves);
}

TEST_F(PlayerInteractionTest, TheSteepestUpPolygonIsPickedAndTheFirstWinsATie) {
  // Three small tilted plates under the feet, their normals' z 0.9, 0.95 (leaning +x) and 0.95
  // (leaning -x), in that order.
  auto plate = [](F32 cx, F32 nz, F32 sign) {
    // For nz 0.95 this is sqrt(0.0975) / 0.95, about 0.329. The corner heights use -s, so with a
    // positive sign the plate falls toward +x and its normal leans that way.
    const F32 s = sign * mSqrt(1 - nz * nz) / nz;  // dz per unit of x
    return std::vector<Point3F>{{cx - 0.1f, -0.1f, -s * -0.1f},
                                {cx + 0.1f, -0.1f, -s * 0.1f},
                                {cx + 0.1f, 0.1f, -s * 0.1f},
                                {cx - 0.1f, 0.1f, -s * -0.1f}};
  };
  // The 0.9 plate comes first, so taking simply the first polygon would fail the z check below.
  // The tied plates lean opposite ways, so the sign of x tells which one was picked.
  addPolygons({plate(-0.3f, 0.9f, 1), plate(0.0f, 0.95f, 1), plate(0.3f, 0.95f, -1)});
  Player* p = placePlayer(walker, Point3F(0, 0, 0.01f));
  const Result r = search(p);
  EXPECT_TRUE(r.run);
  EXPECT_TRUE(r.jump);
  EXPECT_NEAR(r.normal.z, 0.95f, 1e-4f);
  EXPECT_GT(r.normal.x, 0.0f);
}

TEST_F(PlayerInteractionTest, OverlappingCorpsesAndItemsAreTouchedWithTheVelocityDifference) {
  addShape("body", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 1));
    b.addBoxMesh(b.addObject("col", root), b.addDetail("Collision-1", -1), Box3F(-1, -1, 0, 1, 1, 1));
  });
  ShapeBaseData* bodyData = makeShapeData("BodyData", "shapeFile = \"shapes/body.sbt\";");
  ASSERT_NE(bodyData, nullptr);
  // Handlers are defined for both datablocks, so one touch is recorded twice, once for each side.
  scripts.define("WalkerData", "onCollision");
  scripts.define("BodyData", "onCollision");
  ShapeBaseProbe* corpse = makeShape(bodyData);
  ASSERT_NE(corpse, nullptr);
  corpse->placeInScene(CorpseObjectType);
  Player* p = placePlayer(walker, Point3F(0.5f, 0, 0.5f));
  p->setVelocity(VectorF(1, 2, 3));
  search(p);
  // The calls are read only after notifyCollisions, which follows the search here and in the cases
  // below.
  p->notifyCollisions();
  const std::vector<ScriptRecorder::Call> calls = scripts.callsTo("onCollision");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[1], p->getIdString());
  EXPECT_EQ(calls[0].args[2], corpse->getIdString());
  // The corpse is at rest, so the difference is the player's whole velocity.
  EXPECT_EQ(calls[0].args[3], "1 2 3");

  // Near but not overlapping: nothing.
  scripts.clear();
  // The corpse's box ends at y 1, which leaves 0.52 between it and the player's centre.
  Player* q = placePlayer(walker, Point3F(0, 1.52f, 0.5f));
  search(q);
  q->notifyCollisions();
  EXPECT_EQ(scripts.countOf("onCollision"), 0u);

  // An item on the same body, moving: the touch carries the difference of the velocities.
  scripts.define("GemData", "onCollision");
  // Placed at x 20, well away from the corpse, so that the item is the only body touched.
  Con::evaluate("datablock ItemData(GemData) { shapeFile = \"shapes/body.sbt\"; };"
                "new Item(Gem) { dataBlock = GemData; position = \"20 0 0\"; };");
  Item* gem = nullptr;
  ASSERT_TRUE(Sim::findObject("Gem", gem));
  gem->setVelocity(VectorF(0, 1, 0));
  // Drops the recorded calls but not the handlers: WalkerData's, defined earlier, still supplies
  // one of the two touches expected below.
  scripts.clear();
  Player* r = placePlayer(walker, Point3F(20.5f, 0, 0.5f));
  r->setVelocity(VectorF(1, 2, 3));
  search(r);
  r->notifyCollisions();
  const std::vector<ScriptRecorder::Call> touches = scripts.callsTo("onCollision");
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].args[2], gem->getIdString());
  // (1, 2, 3) minus the item's (0, 1, 0) gives (1, 1, 3).
  EXPECT_EQ(touches[0].args[3], "1 1 3");
}

TEST_F(PlayerInteractionTest, TheClientCopyOfAnAIPlayerTakesItsServerObjectsResult) {
  addFloor();
  Player* p = placePlayer(walker, Point3F(0, 0, 0.01f));
  Player* ghost = clientCopy(p);
  ASSERT_NE(ghost, nullptr);
  // The server player must search first, as this is the result its client copy is to take over.
  search(p);
  ASSERT_TRUE(p->getContacted());
  // The copy is lifted clear of its floor: by itself it finds no ground.
  ghost->setPosition(Point3F(0, 0, 20), Point3F(0, 0, 0));
  // Searched before the AI connection is attached, to show that the copy's own search finds
  // nothing to run on up here.
  Result own = search(ghost);
  EXPECT_FALSE(own.run);

  GameConnection* ai = new GameConnection;
  ai->setAIControlled(true);
  ASSERT_TRUE(ai->registerObject());
  p->setControllingClient(ai);
  // The copy is still at z 20, so run, jump and the floor's straight-up normal can only come from
  // the server player.
  const Result copied = search(ghost);
  EXPECT_TRUE(copied.run);
  EXPECT_TRUE(copied.jump);
  EXPECT_EQ(copied.normal, Point3F(0, 0, 1));
  // It collected nothing itself, even back on its floor.
  ghost->setPosition(Point3F(0, 0, 0.01f), Point3F(0, 0, 0));
  search(ghost);
  // Contact stays false even where the copy's own search would meet the floor, which shows that
  // search was not made.
  EXPECT_FALSE(ghost->getContacted());
  // Detached before the connection is deleted, because the player outlives it.
  p->setControllingClient(nullptr);
  ai->deleteObject();
}

}  // namespace
