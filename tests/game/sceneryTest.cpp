// The scenery classes: water (the point test, rays that hit only the surface, no convex, the
// water list), the mission area found by name, physical zones, and static shapes colliding
// through their shape.

#include <gtest/gtest.h>

#include "collision/abstractPolyList.h"
#include "collision/boxConvex.h"
#include "collision/convex.h"
#include "collision/earlyOutPolyList.h"
#include "console/console.h"
#include "core/resManager.h"
#include "game/gameTestObjects.h"
#include "game/missionArea.h"
#include "sceneGraph/objectTypes.h"
#include "game/physicalZone.h"
#include "game/tsStatic.h"
#include "game/waterBlock.h"
#include "sceneGraph/container.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeLoader.h"

namespace {
// A body whose geometry is its object box.
class SceneryTestBody : public SceneObject {
  typedef SceneObject Parent;

 public:
  // The box and sphere of the query are ignored and the whole object box is handed over, so any
  // cutting to a region is left to the list. Transform and object are set before addBox, so the
  // faces are placed in the world and recorded under this body.
  bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override {
    list->setTransform(&getTransform(), getScale());
    list->setObject(this);
    list->addBox(getObjBox());
    return true;
  }
};

// Every test starts with the pool in the server scene but without a connection. Tests that look at
// client copies call startConnections and then sendPacket themselves.
class SceneryTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    // 10 x 10 x 5 of water from the origin: the surface is at z = 5.
    Con::evaluate("new WaterBlock(Pool) { position = \"0 0 0\"; scale = \"10 10 5\"; };");
    // The lookup by name both proves that the script made the object and fills the pointer. A
    // fatal failure in SetUp keeps the test body from running, so the tests use pool without a
    // null check.
    ASSERT_TRUE(Sim::findObject("Pool", pool));
  }
  WaterBlock* pool = nullptr;
};

// The walls and the bottom count as inside, the surface does not. With the surface at 5 and a
// margin of 0.005 the limit is z = 4.995, so 4.994 is under water and 4.996 is not.
TEST_F(SceneryTest, PointIsUnderwaterOnlyInsideAndClearlyBelowTheSurface) {
  EXPECT_FLOAT_EQ(pool->getSurfaceHeight(), 5.0f);
  struct Case {
    const char* what;
    Point3F p;
    bool under;
  } cases[] = {
      {"middle", {5, 5, 2}, true},
      {"just below the 0.005 margin", {5, 5, 4.994f}, true},
      {"within the margin", {5, 5, 4.996f}, false},
      {"on the surface", {5, 5, 5}, false},
      {"above", {5, 5, 6}, false},
      {"on the bottom", {5, 5, 0}, true},
      {"below the bottom", {5, 5, -0.1f}, false},
      {"beside in x", {10.1f, 5, 2}, false},
      {"beside in y", {5, -0.1f, 2}, false},
      {"on the side wall", {10, 10, 2}, true},
  };
  // EXPECT lets the loop go on after a failed row, and the row's text tells which one it was.
  for (const Case& c : cases) EXPECT_EQ(pool->isUnderwater(c.p), c.under) << c.what;
}

// The slanted ray drops 8 units from z = 9 to z = 1 and meets z = 5 halfway, which gives x = y =
// 4. The side wall ray runs at z = 2 from x = -5 to 15, in and out through two walls, and must
// still miss.
TEST_F(SceneryTest, RaysHitTheSurfaceFromEitherSideAndNothingElse) {
  struct Case {
    const char* what;
    Point3F start, end;
    bool hit;
    // Read only for rows that expect a hit; the others leave it at its default.
    Point3F point;
  } cases[] = {
      {"straight down through the surface", {2, 3, 8}, {2, 3, 1}, true, {2, 3, 5}},
      {"slanted down", {0, 0, 9}, {8, 8, 1}, true, {4, 4, 5}},
      {"up from below", {2, 3, 1}, {2, 3, 7}, true, {2, 3, 5}},
      {"ending above the surface", {2, 3, 8}, {2, 3, 5.5f}, false, {}},
      {"wholly under water", {2, 3, 4}, {2, 3, 1}, false, {}},
      {"through the side wall only", {-5, 3, 2}, {15, 3, 2}, false, {}},
      {"crossing the surface plane beside the block", {12, 3, 8}, {12, 3, 1}, false, {}},
  };
  for (const Case& c : cases) {
    RayInfo info;
    const bool hit = gServerContainer.castRay(c.start, c.end, WaterObjectType, &info);
    EXPECT_EQ(hit, c.hit) << c.what;
    // A wrong hit or miss has been reported just above. Without a hit the fields of info mean
    // nothing, and an unexpected hit has no point to compare with.
    if (!hit || !c.hit) continue;
    EXPECT_EQ(info.object, pool) << c.what;
    EXPECT_NEAR(info.point.x, c.point.x, 1e-4f) << c.what;
    EXPECT_NEAR(info.point.y, c.point.y, 1e-4f) << c.what;
    EXPECT_NEAR(info.point.z, c.point.z, 1e-4f) << c.what;
    // The normal points up for the ray from below as well, so it does not turn towards the side
    // the ray came from.
    EXPECT_NEAR(info.normal.z, 1.0f, 1e-5f) << c.what;
  }
  // Other masks do not see the water.
  RayInfo info;
  // This is the ray of the first row, a certain hit with the water bit, so only the mask can make
  // it miss.
  EXPECT_FALSE(gServerContainer.castRay(Point3F(2, 3, 8), Point3F(2, 3, 1), StaticObjectType, &info));
}

TEST_F(SceneryTest, WaterJoinsTheWaterListButGivesNoConvex) {
  // Kept as a reference, because the last check needs to see the list change when the pool is
  // deleted.
  const auto& water = gServerContainer.getWaterObjectList();
  EXPECT_NE(std::find(water.begin(), water.end(), pool), water.end());
  // A body's working list over the pool with the water bit in the mask stays empty.
  SceneryTestBody* body = new SceneryTestBody;
  ASSERT_TRUE(body->registerObject());
  body->addToScene();
  BoxConvex convex;
  convex.setObject(body);
  // The search box holds the whole pool, so an empty working list cannot come from a lack of
  // overlap.
  convex.updateWorkingList(Box3F(0, 0, 0, 10, 10, 10), WaterObjectType | StaticObjectType);
  EXPECT_TRUE(convex.isWorkingListEmpty());
  pool->deleteObject();
  // The pool has been deleted by now; its pointer serves only as an address to compare and must
  // not be followed.
  EXPECT_EQ(std::find(water.begin(), water.end(), pool), water.end());
}

TEST_F(SceneryTest, GhostedWaterSitsInTheClientScene) {
  startConnections();
  server->sendPacket();
  const auto& water = gClientContainer.getWaterObjectList();
  // Has to stop the test on failure, since the next line reads element 0.
  ASSERT_EQ(water.size(), 1u);
  WaterBlock* ghost = dynamic_cast<WaterBlock*>(water[0]);
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->isGhost());
  // An unscaled block is 1 x 1 x 1, so a point at (9, 9, 4) is inside only if the scale reached
  // the client along with the object.
  EXPECT_TRUE(ghost->isUnderwater(Point3F(9, 9, 4)));
  EXPECT_FALSE(ghost->isUnderwater(Point3F(9, 9, 5)));
}

TEST_F(SceneryTest, MissionAreaIsFoundByItsGlobalName) {
  EXPECT_EQ(MissionArea::getServerObject(), nullptr);
  Con::evaluate("new MissionArea(SomeArea) { area = \"-10 -20 30 40\"; };");
  // An area under another name exists at this point and still must not be returned: the lookup
  // goes by name, not by class.
  EXPECT_EQ(MissionArea::getServerObject(), nullptr);
  Con::evaluate("new MissionArea(GlobalMissionArea) { area = \"-10 -20 30 40\"; };");
  MissionArea* area = MissionArea::getServerObject();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->getArea().point, Point2I(-10, -20));
  // The last two numbers of the field are a size, not the far corner: a corner at (30, 40) would
  // give an extent of (40, 60) from (-10, -20).
  EXPECT_EQ(area->getArea().extent, Point2I(30, 40));
  EXPECT_STREQ(Con::evaluate("return GlobalMissionArea.area;"), "-10 -20 30 40");
  startConnections();
  // Changed on the server before the packet goes out, so an extent of 3 x 4 on the ghost shows
  // that the new value arrived and not the 30 x 40 of the script.
  area->setArea(RectI(1, 2, 3, 4));
  server->sendPacket();
  MissionArea* ghost = dynamic_cast<MissionArea*>(client->resolveGhost(server->getGhostIndex(area)));
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->getArea().extent, Point2I(3, 4));
}

TEST_F(SceneryTest, PhysicalZoneTestsBodiesAndGivesOneBoxConvex) {
  // The polyhedron is a corner and three edges of length 4. At position (20, 0, 0) the zone covers
  // x from 20 to 24 and y and z from 0 to 4.
  Con::evaluate(
      "new PhysicalZone(Wind) { position = \"20 0 0\"; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\";"
      "  gravityMod = 0.5; appliedForce = \"0 0 100\"; };");
  PhysicalZone* zone = nullptr;
  ASSERT_TRUE(Sim::findObject("Wind", zone));
  EXPECT_EQ(zone->getTypeMask() & PhysicalZoneObjectType, U32(PhysicalZoneObjectType));
  EXPECT_FLOAT_EQ(zone->getGravityMod(), 0.5f);
  EXPECT_EQ(zone->getForce(), Point3F(0, 0, 100));
  SceneryTestBody* body = new SceneryTestBody;
  ASSERT_TRUE(body->registerObject());
  body->addToScene();
  MatrixF at;
  at.setPosition(Point3F(22, 2, 1));
  body->setTransform(at);
  EXPECT_TRUE(zone->testObject(body));
  // Six units past the zone's far wall at x = 24, while the first position lies halfway along the
  // zone in x.
  at.setPosition(Point3F(30, 2, 1));
  body->setTransform(at);
  EXPECT_FALSE(zone->testObject(body));

  Con::evaluate("Wind.deactivate();");
  EXPECT_FALSE(zone->isActive());
  Con::evaluate("Wind.activate();");
  EXPECT_TRUE(zone->isActive());

  BoxConvex convex;
  convex.setObject(body);
  const Box3F near(19, -1, -1, 25, 5, 5);
  convex.updateWorkingList(near, PhysicalZoneObjectType);
  // The same search is repeated on purpose: the second one has to recognise the zone's convex
  // already in the working list, not add another.
  convex.updateWorkingList(near, PhysicalZoneObjectType);
  std::vector<Convex*> list = convex.getWorkingConvexes();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->getObject(), zone);
  EXPECT_EQ(list[0]->getType(), BoxConvexType);
}
// Shape files held in memory, so the static shapes load through the resource manager.
class MemoryVolume : public ResourceVolume {
 public:
  // Any path that contains the file name matches, whatever its folder, and is answered with one
  // fixed path. Other names fail here, which the test of the missing shape relies on.
  bool findFile(const char* path, std::string* actualPath) override {
    if (std::string(path).find("crate.tst") == std::string::npos) return false;
    *actualPath = "shapes/crate.tst";
    return true;
  }
  bool readFile(const char*, std::vector<U8>* bytes) override {
    // The visible mesh and the collision mesh are the same box, 2 units on each side and standing
    // on z = 0. With the crate at (0, 20, 0) it covers x from -1 to 1, y from 19 to 21 and z from
    // 0 to 2, the numbers behind the tests below.
    static const char kCrate[] =
        "tsshape 1\n"
        "node root - 0 0 0\n"
        "detail detail0 0\n"
        "detail Collision-1 -1\n"
        "object Crate root\n"
        "object Col root\n"
        "mesh Crate detail0\n"
        "box -1 -1 0 1 1 2\n"
        "end\n"
        "mesh Col Collision-1\n"
        "box -1 -1 0 1 1 2\n"
        "end\n";
    // One less than the array size, to leave out the zero that ends the string literal.
    bytes->assign(kCrate, kCrate + sizeof(kCrate) - 1);
    return true;
  }
};

class TSStaticTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    // The extension and the volume must be in place before the script runs, because the object
    // loads its shape while it is being added and is refused if that fails.
    ResourceManager->registerExtension(".tst", constructTSShape);
    ResourceManager->mountVolume(&volume);
    Con::evaluate(
        "new TSStatic(Crate) { shapeName = \"shapes/crate.tst\"; position = \"0 20 0\";"
        "  allowPlayerStep = false; usePolySoupTimeHack = true; };");
    // On failure the last console line is printed, as it likely holds the reason; the test for
    // empty keeps back() off an empty list.
    ASSERT_TRUE(Sim::findObject("Crate", crate)) << (lines().empty() ? "" : lines().back().text);
  }
  void TearDown() override {
    // The parent's teardown goes first, while the volume is still mounted. The volume is a member
    // of the fixture, so it has to be unmounted before the fixture is destroyed.
    SceneryTest::TearDown();
    ResourceManager->unmountVolume(&volume);
  }
  MemoryVolume volume;
  TSStatic* crate = nullptr;
};

TEST_F(TSStaticTest, MissingShapeRefusesTheObject) {
  // A refused object makes the new expression return "0" instead of an id.
  EXPECT_STREQ(Con::evaluate("return new TSStatic() { shapeName = \"shapes/none.tst\"; };"), "0");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "TSStatic::onAdd: unable to load shape: shapes/none.tst"));
}

TEST_F(TSStaticTest, RaysAndPolygonsGoThroughTheCollisionDetail) {
  // Compared with both bits together, since a plain nonzero test would pass with only one of them
  // set.
  EXPECT_EQ(crate->getTypeMask() & (StaticObjectType | StaticTSObjectType),
            U32(StaticObjectType | StaticTSObjectType));
  EXPECT_STREQ(crate->getShapeName(), "shapes/crate.tst");
  EXPECT_FLOAT_EQ(crate->getWorldBox().maxExtents.z, 2.0f);
  // Either type bit must be enough by itself for a ray to find the crate.
  for (U32 mask : {U32(StaticObjectType), U32(StaticTSObjectType)}) {
    RayInfo info;
    ASSERT_TRUE(gServerContainer.castRay(Point3F(0.5f, 20, 5), Point3F(0.5f, 20, -1), mask, &info)) << mask;
    EXPECT_EQ(info.object, crate);
    EXPECT_NEAR(info.point.z, 2.0f, 1e-4f);
    EXPECT_NEAR(info.normal.z, 1.0f, 1e-4f);
  }
  RayInfo info;
  // x = 1.5 is half a unit beyond the crate's wall at x = 1, so the ray passes beside it.
  EXPECT_FALSE(
      gServerContainer.castRay(Point3F(1.5f, 20, 5), Point3F(1.5f, 20, -1), StaticObjectType, &info));

  EarlyOutPolyList touching;
  // This box overlaps only the crate's top corner: x from 0.5 to 1, y from 20.5 to 21 and z from
  // 1.5 to 2.
  touching.setBoxPlanes(Box3F(0.5f, 20.5f, 1.5f, 1.5f, 21.5f, 2.5f));
  EXPECT_TRUE(gServerContainer.buildPolyList(Box3F(0.5f, 20.5f, 1.5f, 1.5f, 21.5f, 2.5f), StaticObjectType,
                                             &touching));
  EXPECT_FALSE(touching.isEmpty());
  EarlyOutPolyList clear;
  clear.setBoxPlanes(Box3F(1.5f, 20, 0, 2.5f, 21, 1));
  // Asked of the crate directly, so the container's own search cannot be what keeps the list
  // empty.
  crate->buildPolyList(&clear, Box3F(1.5f, 20, 0, 2.5f, 21, 1), SphereF());
  EXPECT_TRUE(clear.isEmpty());
}

TEST_F(TSStaticTest, MovingBodyGetsOneConvexHandingItTheShapesPolygons) {
  SceneryTestBody* body = new SceneryTestBody;
  ASSERT_TRUE(body->registerObject());
  body->addToScene();
  BoxConvex convex;
  convex.setObject(body);
  const Box3F near(-2, 18, -1, 2, 22, 3);
  convex.updateWorkingList(near, StaticObjectType);
  convex.updateWorkingList(near, StaticObjectType);
  std::vector<Convex*> list = convex.getWorkingConvexes();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->getObject(), crate);
  EarlyOutPolyList polys;
  // The box lies within the crate's sides and straddles its top at z = 2, so the top face is what
  // gets through.
  polys.setBoxPlanes(Box3F(-0.5f, 19.5f, 1.5f, 0.5f, 20.5f, 2.5f));
  list[0]->getPolyList(&polys);
  EXPECT_FALSE(polys.isEmpty());
}

TEST_F(TSStaticTest, GhostGetsTheShapeAndTheCollisionFlags) {
  startConnections();
  server->sendPacket();
  TSStatic* ghost = dynamic_cast<TSStatic*>(client->resolveGhost(server->getGhostIndex(crate)));
  ASSERT_NE(ghost, nullptr);
  EXPECT_STREQ(ghost->getShapeName(), "shapes/crate.tst");
  ASSERT_NE(ghost->getShapeInstance(), nullptr);
  EXPECT_FALSE(ghost->mAllowPlayerStep);
  EXPECT_TRUE(ghost->mUsePolySoupTimeHack);
  // The script leaves this flag and the next one unset; they must stay false beside the one that
  // was turned on.
  EXPECT_FALSE(ghost->mUsePolysoup);
  EXPECT_FALSE(ghost->mReceiveShadow);
  EXPECT_EQ(ghost->getPosition(), Point3F(0, 20, 0));
  RayInfo info;
  EXPECT_TRUE(gClientContainer.castRay(Point3F(0, 20, 5), Point3F(0, 20, -1), StaticObjectType, &info));
}
}  // namespace
