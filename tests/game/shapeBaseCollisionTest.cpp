// Shape collision: the touch throttle and its script callbacks (also when a callback deletes an
// object), impacts, rays through the line-of-sight details, polygon lists and hull convexes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "console/console.h"
#include "console/sim/sim.h"
#include "game/physicalZone.h"
#include "game/shapeBaseFixture.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeBuilder.h"

namespace {

class ShapeBaseCollisionTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    // Two line-of-sight details with a box each, the nearer one (from -y) in the second.
    addShape("hulls", [](TSShapeBuilder& b) {
      b.addNode("root", -1);
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
      b.addBoxMesh(b.addObject("col", 0), b.addDetail("Collision-1", -1), Box3F(-1, -1, 0, 1, 1, 2));
      b.addBoxMesh(b.addObject("farLos", 0), b.addDetail("LOS-10", -1), Box3F(-1, 4, 0, 1, 5, 2));
      b.addBoxMesh(b.addObject("nearLos", 0), b.addDetail("LOS-5", -1), Box3F(-1, -3, 0, 1, -2, 2));
    });
    data = makeShapeData("HullData", "shapeFile = \"shapes/hulls.sbt\";");
    ASSERT_NE(data, nullptr);
    Con::evaluate(
        "function HullData::onCollision(%db, %obj, %col, %vec, %len) {"
        "  echo(\"hit\" SPC %obj.getName() SPC %col.getName() SPC %vec SPC %len);"
        "  if ($deleteOnHit $= \"col\") %col.delete();"
        "  if ($deleteOnHit $= \"obj\") %obj.delete();"
        "}"
        "function HullData::onImpact(%db, %obj, %col, %vec, %len) {"
        "  echo(\"impact\" SPC %obj.getName() SPC %col SPC %vec SPC %len);"
        "}");
  }
  size_t hits(const std::string& text) const { return countLines(ConsoleLogEntry::Normal, text); }

  ShapeBaseData* data = nullptr;
};

TEST_F(ShapeBaseCollisionTest, TouchesEveryTickRaiseOnCollisionOncePer250ms) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ShapeBaseProbe* b = makeShape(data, "B");
  ASSERT_TRUE(a && b);
  const SimTime start = Sim::getCurrentTime();
  std::vector<S32> firedTicks;
  for (S32 tick = 0; tick <= 17; tick++) {
    Sim::advanceToTime(start + SimTime(tick) * 32);
    clearLines();
    a->queueCollision(b, VectorF(3, 4, 0));
    a->notifyCollisions();
    if (hits("hit A B 3 4 0 5") == 1) {
      // The other object hears of it in the same call, with this object as its partner.
      EXPECT_EQ(hits("hit B A 3 4 0 5"), 1u) << tick;
      firedTicks.push_back(tick);
    } else {
      EXPECT_TRUE(lines().empty()) << tick;
    }
  }
  // 256 ms is the first tick past the 250 ms of the touch at 0, 512 the next past 506.
  EXPECT_EQ(firedTicks, (std::vector<S32>{0, 8, 16}));
}

TEST_F(ShapeBaseCollisionTest, NotifyingTwiceInOneMillisecondRaisesNothingMore) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ShapeBaseProbe* b = makeShape(data, "B");
  ASSERT_TRUE(a && b);
  a->queueCollision(b, VectorF(1, 0, 0));
  a->queueCollision(b, VectorF(0, 1, 0));   // within the time-out: the first vector stays
  a->notifyCollisions();
  a->notifyCollisions();
  EXPECT_EQ(hits("hit A B 1 0 0 1"), 1u);
  EXPECT_EQ(hits("hit B A 1 0 0 1"), 1u);
  EXPECT_EQ(lines().size(), 2u);
}

TEST_F(ShapeBaseCollisionTest, CallbackThatDeletesAnObjectStopsCleanly) {
  struct Case {
    const char* deletes;
    std::vector<std::string> expected;   // echo lines, in order
  };
  // Touches go to the front of the list, so C (queued last) is told first.
  const Case cases[] = {
      {"", {"hit A C 0 0 1 1", "hit C A 0 0 1 1", "hit A B 0 0 1 1", "hit B A 0 0 1 1"}},
      // The partner is gone before it could hear; A goes on with the next touch.
      {"col", {"hit A C 0 0 1 1", "hit A B 0 0 1 1"}},
      // A itself is gone: nothing more is raised for it.
      {"obj", {"hit A C 0 0 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deletes);
    Con::setVariable("$deleteOnHit", "");
    for (const char* name : {"A", "B", "C"})
      if (SimObject* old = Sim::findObject(name)) old->deleteObject();
    ShapeBaseProbe* a = makeShape(data, "A");
    ShapeBaseProbe* b = makeShape(data, "B");
    ShapeBaseProbe* cc = makeShape(data, "C");
    ASSERT_TRUE(a && b && cc);
    const SimObjectId aId = a->getId();
    a->queueCollision(b, VectorF(0, 0, 1));
    a->queueCollision(cc, VectorF(0, 0, 1));
    Con::setVariable("$deleteOnHit", c.deletes);
    clearLines();
    a->notifyCollisions();
    EXPECT_EQ(linesAt(ConsoleLogEntry::Normal), c.expected);
    EXPECT_EQ(Sim::findObjectById(aId) != nullptr, std::string(c.deletes) != "obj");
  }
  Con::setVariable("$deleteOnHit", "");
}

TEST_F(ShapeBaseCollisionTest, ExpiredRecordsOfOtherObjectsAreDropped) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ShapeBaseProbe* b = makeShape(data, "B");
  ShapeBaseProbe* c = makeShape(data, "C");
  ASSERT_TRUE(a && b && c);
  const SimTime start = Sim::getCurrentTime();
  a->queueCollision(b, VectorF(1, 0, 0));
  Sim::advanceToTime(start + 251);
  a->queueCollision(c, VectorF(1, 0, 0));
  // B's record has run out and went back to the pool; only C's is kept.
  ASSERT_NE(a->getCollisionTimeouts(), nullptr);
  EXPECT_EQ(a->getCollisionTimeouts()->objectId, c->getId());
  EXPECT_EQ(a->getCollisionTimeouts()->next, nullptr);
}

TEST_F(ShapeBaseCollisionTest, ImpactsRaiseOnImpactWithOrWithoutTheOtherObject) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ShapeBaseProbe* b = makeShape(data, "B");
  ASSERT_TRUE(a && b);
  a->onImpact(VectorF(0, 0, -2));
  a->onImpactObject(b, VectorF(0.5f, 0, 0));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "impact A 0 0 0 -2 2"));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "impact A " + std::to_string(b->getId()) + " 0.5 0 0 0.5"));
}

TEST_F(ShapeBaseCollisionTest, RayReturnsTheNearerOfTwoLineOfSightHits) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(data->LOSDetails.size(), 2u);
  RayInfo info;
  ASSERT_TRUE(a->castRay(Point3F(0, -10, 1), Point3F(0, 10, 1), &info));
  // The near box (second detail) starts at y = -3: 7 of 20 units along.
  EXPECT_NEAR(info.t, 0.35f, 1e-5f);
  EXPECT_EQ(info.object, a);
  // A ray that passes every detail misses.
  EXPECT_FALSE(a->castRay(Point3F(5, -10, 1), Point3F(5, 10, 1), &info));
}

TEST_F(ShapeBaseCollisionTest, PolyListTakesTheCollisionDetailsInObjectPlacement) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ASSERT_NE(a, nullptr);
  MatrixF mat;
  mat.setPosition(Point3F(10, 0, 0));
  a->setTransform(mat);
  ConcretePolyList list;
  Box3F box(-100, -100, -100, 100, 100, 100);
  EXPECT_TRUE(a->buildPolyList(&list, box, SphereF(Point3F(0, 0, 0), 200)));
  // One box of the collision detail (twelve triangles), none of the others, in world space.
  EXPECT_EQ(list.mPolyList.size(), 12u);
  Box3F bounds(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
  for (const Point3F& p : list.mVertexList) bounds.extend(p);
  EXPECT_FLOAT_EQ(bounds.minExtents.x, 9.0f);
  EXPECT_FLOAT_EQ(bounds.maxExtents.x, 11.0f);
}

TEST_F(ShapeBaseCollisionTest, ConvexOncePerDetailAndOnlyNearTheObject) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ASSERT_NE(a, nullptr);
  MatrixF mat;
  mat.setPosition(Point3F(10, 0, 0));
  a->setTransform(mat);
  Convex mover;
  a->buildConvex(Box3F(-100, -100, -100, 100, 100, 100), &mover);
  a->buildConvex(Box3F(-100, -100, -100, 100, 100, 100), &mover);
  std::vector<Convex*> working = mover.getWorkingConvexes();
  ASSERT_EQ(working.size(), 1u);
  EXPECT_EQ(working[0]->getType(), ShapeBaseConvexType);
  EXPECT_EQ(working[0]->getObject(), a);
  const Box3F bb = working[0]->getBoundingBox();
  EXPECT_FLOAT_EQ(bb.minExtents.x, 9.0f);
  EXPECT_FLOAT_EQ(bb.maxExtents.z, 2.0f);
  // The hull's farthest vertex along +x +z.
  const Point3F sp = working[0]->support(VectorF(1, 0, 1));
  EXPECT_FLOAT_EQ(sp.x, 11.0f);
  EXPECT_FLOAT_EQ(sp.z, 2.0f);

  mover.clearWorkingList();
  a->buildConvex(Box3F(50, 50, 50, 60, 60, 60), &mover);
  EXPECT_TRUE(mover.isWorkingListEmpty());
}

TEST_F(ShapeBaseCollisionTest, AMountedRiderLeavesTheWorkingLists) {
  ShapeBaseProbe* car = makeShape(data, "Car");
  ShapeBaseProbe* rider = makeShape(data, "Rider");
  ASSERT_TRUE(car && rider);
  Convex mover;
  const Box3F everywhere(-100, -100, -100, 100, 100, 100);
  rider->buildConvex(everywhere, &mover);
  car->buildConvex(everywhere, &mover);
  ASSERT_EQ(mover.getWorkingConvexes().size(), 2u);
  ASSERT_NE(rider->mConvexList, nullptr);
  ASSERT_TRUE(car->mountObject(rider, 0));
  EXPECT_EQ(rider->mConvexList, nullptr);
  const std::vector<Convex*> working = mover.getWorkingConvexes();
  ASSERT_EQ(working.size(), 1u);
  EXPECT_EQ(working[0]->getObject(), car);
}

TEST_F(ShapeBaseCollisionTest, ActiveZonesAroundTheObjectScaleGravityAndAddForce) {
  ShapeBaseProbe* a = makeShape(data, "A");
  ASSERT_NE(a, nullptr);
  Con::evaluate(
      "new PhysicalZone(Z1) { position = \"0 0 -1\"; scale = \"10 10 10\"; gravityMod = 0.5; appliedForce = \"0 0 10\"; };"
      "new PhysicalZone(Z2) { position = \"0 0 -1\"; scale = \"10 10 10\"; gravityMod = 0.5; appliedForce = \"1 0 0\"; };"
      "new PhysicalZone(Far) { position = \"100 0 0\"; gravityMod = 0; appliedForce = \"0 0 -99\"; };"
      "new WaterBlock(Pond) { position = \"0 0 0\"; scale = \"10 10 10\"; };");
  a->updateContainer();
  EXPECT_FLOAT_EQ(a->getGravityMod(), 0.25f);
  EXPECT_EQ(a->getAppliedForce(), VectorF(1, 0, 10));
  PhysicalZone* z2 = nullptr;
  ASSERT_TRUE(Sim::findObject("Z2", z2));
  z2->deactivate();
  a->updateContainer();
  EXPECT_FLOAT_EQ(a->getGravityMod(), 0.5f);
  EXPECT_EQ(a->getAppliedForce(), VectorF(0, 0, 10));
  // The pond counts for pointInWater but changes nothing above.
  EXPECT_TRUE(a->pointInWater(Point3F(0, 0, 1)));
  EXPECT_FALSE(a->pointInWater(Point3F(0, 0, 20)));
}

}  // namespace
