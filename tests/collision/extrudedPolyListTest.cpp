#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collision/collisionStats.h"
#include "collision/extrudedPolyList.h"
#include "collisionTestUtil.h"
#include "fixtures/consoleTestFixture.h"
#include "sceneGraph/sceneObject.h"

namespace {

// A 1 x 1 x 2 body standing on the origin.
const Box3F kBody(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 2.0f);

struct Face {
  Point3F center;
  VectorF normal;
  F32 half;
};

class ExtrudedPolyListTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    wallObject = std::make_unique<SceneObject>();
    wall = wallObject.get();
  }
  void TearDown() override {
    wallObject.reset();
    ConsoleTest::TearDown();
  }

  // Sweeps kBody, moved by `offset`, along `sweep` against the faces.
  void sweep(const Point3F& offset, const VectorF& sweepVec, const std::vector<Face>& faces) {
    MatrixF mat;
    mat.setPosition(offset);
    body.buildBox(mat, kBody);
    list.extrude(body, sweepVec);
    list.setVelocity(sweepVec / 0.032f);
    list.setCollisionList(&collisions);
    list.setObject(wall);
    for (const Face& f : faces) addQuad(list, f.center, f.normal, f.half, 7);
  }

  std::unique_ptr<SceneObject> wallObject;  // the owner of every polygon handed in
  SceneObject* wall = nullptr;
  Polyhedron body;
  ExtrudedPolyList list;
  CollisionList collisions;
};

struct StopCase {
  const char* name;
  Point3F offset;
  VectorF sweep;
  std::vector<Face> faces;
  U32 count;  // contacts expected at the first time
  F32 t;
  VectorF normal;  // of the first contact
};

TEST_F(ExtrudedPolyListTest, SweptBoxStopsAtFirstContact) {
  const Face floor{{0, 0, 0}, {0, 0, 1}, 10};
  const Face wallX{{2, 0, 1}, {-1, 0, 0}, 10};
  const Face wallY{{0, 2, 1}, {0, -1, 0}, 10};
  const Face farWallX{{3, 0, 1}, {-1, 0, 0}, 10};
  const StopCase cases[] = {
      {"falling onto the floor", {0, 0, 1}, {0, 0, -2}, {floor}, 1, 0.5f, {0, 0, 1}},
      {"into a wall", {0, 0, 0.5f}, {3, 0, 0}, {wallX}, 1, 0.5f, {-1, 0, 0}},
      {"into a corner, both walls at once", {0, 0, 0.5f}, {3, 3, 0}, {wallX, wallY}, 2, 0.5f, {-1, 0, 0}},
      {"nearer wall given last still wins", {0, 0, 0.5f}, {5, 0, 0}, {farWallX, wallX}, 1, 0.3f, {-1, 0, 0}},
      {"already resting on the floor", {0, 0, 0}, {0, 0, -1}, {floor}, 1, 0.0f, {0, 0, 1}},
      {"already pressed into a wall", {1.6f, 0, 0.5f}, {1, 0, 0}, {wallX}, 1, 0.0f, {-1, 0, 0}},
      {"sliding along the floor it rests on", {0, 0, 0}, {2, 0, 0}, {floor}, 0, 1.0f, {}},
      {"sliding along a wall it touches", {1.5f, 0, 0.5f}, {0, 2, 0}, {wallX}, 0, 1.0f, {}},
      {"stopping short of the wall", {0, 0, 0.5f}, {1, 0, 0}, {wallX}, 0, 1.0f, {}},
      {"moving away from the wall", {0, 0, 0.5f}, {-3, 0, 0}, {wallX}, 0, 1.0f, {}},
      {"a wall behind the start", {3, 0, 0.5f}, {2, 0, 0}, {wallX}, 0, 1.0f, {}},
      {"passing beside a small wall", {0, 0, 0.5f}, {3, 0, 0}, {{{2, 3, 1}, {-1, 0, 0}, 1}}, 0, 1.0f, {}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    sweep(c.offset, c.sweep, c.faces);
    ASSERT_EQ(collisions.count, c.count);
    EXPECT_NEAR(collisions.t, c.t, 1e-4f);
    if (c.count == 0) {
      EXPECT_TRUE(list.isEmpty());
      continue;
    }
    const Collision& hit = collisions[0];
    EXPECT_TRUE(hit.normal.equal(c.normal, 1e-5f));
    EXPECT_EQ(hit.object, wall);
    EXPECT_EQ(hit.material, 7u);
    EXPECT_NEAR(hit.distance, c.t * c.sweep.len(), 1e-3f);
    VectorF dir = c.sweep;
    dir.normalize();
    EXPECT_NEAR(hit.faceDot, -mDot(c.normal, dir), 1e-5f);
  }
}

TEST_F(ExtrudedPolyListTest, CornerReportsBothWallNormals) {
  sweep({0, 0, 0.5f}, {3, 3, 0}, {{{2, 0, 1}, {-1, 0, 0}, 10}, {{0, 2, 1}, {0, -1, 0}, 10}});
  ASSERT_EQ(collisions.count, 2u);
  EXPECT_TRUE(collisions[0].normal.equal({-1, 0, 0}));
  EXPECT_TRUE(collisions[1].normal.equal({0, -1, 0}));
  EXPECT_NEAR(collisions[0].faceDot, mSqrt(0.5f), 1e-5f);
}

TEST_F(ExtrudedPolyListTest, ContactPointIsTheHighestTouchedPointOfTheFace) {
  // A ledge face 0.3 high in front of the body, and a tall wall: the ledge's top edge is the
  // contact height, the tall wall's touched part ends at the body's top.
  sweep({0, 0, 0}, {2, 0, 0}, {{{1, 0, 0.15f}, {-1, 0, 0}, 0.15f}});
  ASSERT_EQ(collisions.count, 1u);
  EXPECT_NEAR(collisions.t, 0.25f, 1e-4f);
  EXPECT_NEAR(collisions[0].point.z, 0.3f, 1e-4f);
  EXPECT_NEAR(collisions[0].point.x, 1.0f, 1e-4f);
  EXPECT_NEAR(collisions.maxHeight, 0.3f, 1e-4f);

  sweep({0, 0, 0}, {2, 0, 0}, {{{1, 0, 5}, {-1, 0, 0}, 10}});
  ASSERT_EQ(collisions.count, 1u);
  EXPECT_NEAR(collisions[0].point.z, 2.0f, 2e-3f);
}

TEST_F(ExtrudedPolyListTest, EveryExtrusionStartsFromAnEmptyList) {
  sweep({0, 0, 1}, {0, 0, -2}, {{{0, 0, 0}, {0, 0, 1}, 10}});
  ASSERT_EQ(collisions.count, 1u);

  // The same list, a sweep that hits nothing: nothing of the last one is left.
  sweep({0, 0, 1}, {0, 0, 0.5f}, {});
  EXPECT_EQ(collisions.count, 0u);
  EXPECT_EQ(collisions.t, 1.0f);
  EXPECT_EQ(collisions.maxHeight, CollisionList::NoHeight);

  // extrude alone (the list already attached) clears it too.
  sweep({0, 0, 1}, {0, 0, -2}, {{{0, 0, 0}, {0, 0, 1}, 10}});
  ASSERT_EQ(collisions.count, 1u);
  list.extrude(body, {0, 0, 1});
  EXPECT_EQ(collisions.count, 0u);
  EXPECT_TRUE(list.isEmpty());
}

TEST_F(ExtrudedPolyListTest, KeepsAtMostSixtyFourContacts) {
  std::vector<Face> faces(70, Face{{0, 0, 0}, {0, 0, 1}, 10});
  sweep({0, 0, 1}, {0, 0, -2}, faces);
  EXPECT_EQ(collisions.count, CollisionList::MaxCollisions);
  // A nearer face still replaces the full list.
  addQuad(list, {0, 0, 0.5f}, {0, 0, 1}, 10);
  EXPECT_EQ(collisions.count, 1u);
  EXPECT_NEAR(collisions.t, 0.25f, 1e-4f);
}

TEST_F(ExtrudedPolyListTest, CountsExtrusions) {
  resetCollisionStats();
  sweep({0, 0, 1}, {0, 0, -2}, {});
  sweep({0, 0, 1}, {0, 0, -2}, {});
  EXPECT_EQ(gCollisionStats.extrusions, 2u);
}

}  // namespace

namespace {

TEST_F(ExtrudedPolyListTest, OneContactPerObjectForVolumes) {
  // A zone box whose corner the sweep meets on two faces at once.
  auto sweepIntoZone = [&](bool once) {
    MatrixF mat;
    mat.setPosition({0, 0, 0.5f});
    body.buildBox(mat, kBody);
    list.extrude(body, {3, 3, 0});
    list.setCollisionList(&collisions);
    list.setOneContactPerObject(once);
    list.setTransform(nullptr, Point3F(1.0f));
    list.setObject(wall);
    list.addBox(Box3F(2, 2, 0, 6, 6, 3));
  };
  sweepIntoZone(false);
  EXPECT_EQ(collisions.count, 2u);
  sweepIntoZone(true);
  ASSERT_EQ(collisions.count, 1u);
  EXPECT_NEAR(collisions.t, 0.5f, 1e-4f);
  // Other objects still get their own contact.
  SceneObject other;
  list.setObject(&other);
  addQuad(list, {2, 0, 1}, {-1, 0, 0}, 10);
  EXPECT_EQ(collisions.count, 2u);
}

}  // namespace

namespace {

TEST_F(ExtrudedPolyListTest, PassingAnEdgeOfASlantedFaceIsNoContact) {
  // The triangle's face normal and the box faces all overlap the sweep; only the axis across
  // the triangle's bottom edge and the box's vertical edges separates them.
  const Point3F tri[3] = {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
  auto sweepPast = [&](const Point3F& center) {
    MatrixF mat;
    mat.setPosition(center);
    body.buildBox(mat, Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
    list.extrude(body, {0.5f, -0.5f, -1});
    list.setCollisionList(&collisions);
    list.setObject(wall);
    list.addPoly(tri, 3);
  };
  sweepPast({2.1f, 2.1f, -0.3f});
  EXPECT_EQ(collisions.count, 0u);
  // Moved toward the face it does touch it, and from the start.
  sweepPast({1.4f, 1.4f, -0.3f});
  ASSERT_EQ(collisions.count, 1u);
  EXPECT_EQ(collisions.t, 0.0f);
}

}  // namespace
