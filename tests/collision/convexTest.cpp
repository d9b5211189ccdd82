#include <gtest/gtest.h>

#include <vector>

#include "collision/boxConvex.h"
#include "collision/collisionStats.h"
#include "collision/concretePolyList.h"
#include "collision/convex.h"
#include "collision/extrudedPolyList.h"
#include "console/sim/simObject.h"
#include "fixtures/consoleTestFixture.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"

// A unit box in the server scene that offers one box convex per working list.
class TestBlock : public SceneObject {
  typedef SceneObject Parent;

 public:
  DECLARE_CONOBJECT(TestBlock);
  TestBlock() { mTypeMask = StaticObjectType; }
  void setType(U32 mask) { mTypeMask = mask; }

  bool onAdd() override { return Parent::onAdd() && addToScene(); }

  void buildConvex(const Box3F&, Convex* convex) override {
    buildConvexCalls++;
    if (convex->findInWorkingList(this, BoxConvexType)) return;
    auto* box = new BoxConvex;
    box->registerToObject(this);
    box->setFromObjBox(mObjBox);
    convex->addToWorkingList(box);
  }

  U32 buildConvexCalls = 0;
};
IMPLEMENT_CONOBJECT(TestBlock);

namespace {

class ConvexTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SceneGraph::resetAll();
    resetCollisionStats();
    mover = addBlock({0, 0, 0});
    moverConvex.setObject(mover);
    moverConvex.setFromObjBox(mover->getObjBox());
  }
  void TearDown() override {
    moverConvex.clearWorkingList();
    for (SimObjectPtr<TestBlock>& b : blocks)
      if (b) b->deleteObject();
    SceneGraph::resetAll();
    ConsoleTest::TearDown();
  }

  TestBlock* addBlock(const Point3F& pos, U32 type = StaticObjectType) {
    auto* b = new TestBlock;
    b->setType(type);
    MatrixF mat;
    mat.setPosition(pos);
    b->setTransform(mat);
    EXPECT_TRUE(b->registerObject());
    blocks.emplace_back(b);
    return b;
  }

  // The objects of the mover's working list, in order.
  std::vector<SceneObject*> workingObjects() {
    std::vector<SceneObject*> out;
    for (Convex* c : moverConvex.getWorkingConvexes()) out.push_back(c->getObject());
    return out;
  }

  // Rebuilds the mover's list with its own collision off, as a moving body does.
  void update(const Box3F& box, U32 mask = StaticObjectType) {
    mover->disableCollision();
    moverConvex.updateWorkingList(box, mask);
    mover->enableCollision();
  }

  std::vector<SimObjectPtr<TestBlock>> blocks;
  TestBlock* mover = nullptr;
  BoxConvex moverConvex;  // the mover's own convex, not in its chain
};

TEST_F(ConvexTest, WorkingListFollowsTheQueryBox) {
  TestBlock* near = addBlock({3, 0, 0});
  TestBlock* mid = addBlock({6, 0, 0});
  TestBlock* far = addBlock({9, 0, 0});

  update(Box3F(-1, -1, -1, 4, 1, 1));
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{near}));

  // The same box again adds nothing twice.
  update(Box3F(-1, -1, -1, 4, 1, 1));
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{near}));
  EXPECT_EQ(near->buildConvexCalls, 2u);

  // Moving on: the block left behind drops out, the new ones come in the order they were added.
  update(Box3F(5, -1, -1, 10, 1, 1));
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{mid, far}));
  // The dropped block's convex stays in its chain, unreferenced, until collected.
  ASSERT_NE(near->mConvexList, nullptr);
  EXPECT_FALSE(near->mConvexList->isReferenced());
  Convex::collectGarbage(near);
  EXPECT_EQ(near->mConvexList, nullptr);
  EXPECT_NE(mid->mConvexList, nullptr);
  Convex::collectGarbage(mid);
  EXPECT_NE(mid->mConvexList, nullptr);  // still in use

  EXPECT_EQ(gCollisionStats.workingListUpdates, 3u);
  EXPECT_EQ(gCollisionStats.lastUpdateMask, U32(StaticObjectType));
  EXPECT_EQ(mover->buildConvexCalls, 0u);  // its own collision was off
}

TEST_F(ConvexTest, OnlyObjectsOfTheMaskWithCollisionOn) {
  TestBlock* water = addBlock({2, 0, 0}, WaterObjectType);
  TestBlock* off = addBlock({2, 0, 0});
  TestBlock* player = addBlock({2, 0, 0}, PlayerObjectType);
  off->disableCollision();

  update(Box3F(-3, -3, -3, 3, 3, 3), StaticObjectType | PlayerObjectType);
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{player}));
  EXPECT_EQ(water->buildConvexCalls, 0u);
  EXPECT_EQ(off->buildConvexCalls, 0u);

  // Back on, it joins on the next update, behind the entries already there.
  off->enableCollision();
  update(Box3F(-3, -3, -3, 3, 3, 3), StaticObjectType | PlayerObjectType);
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{player, off}));
}

TEST_F(ConvexTest, DeletingAnObjectUnlinksItsConvexesEverywhere) {
  TestBlock* a = addBlock({2, 0, 0});
  TestBlock* b = addBlock({-2, 0, 0});
  // A second moving body whose list holds the same convexes.
  BoxConvex other;
  other.setObject(mover);
  update(Box3F(-3, -3, -3, 3, 3, 3));
  other.addToWorkingList(a->mConvexList);
  other.addToWorkingList(b->mConvexList);
  ASSERT_EQ(workingObjects().size(), 2u);

  a->deleteObject();
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{b}));
  ASSERT_EQ(other.getWorkingConvexes().size(), 1u);
  EXPECT_EQ(other.getWorkingConvexes()[0]->getObject(), b);

  // Deleting a convex by hand unlinks it from both lists and from its object's chain.
  delete b->mConvexList;
  EXPECT_TRUE(moverConvex.isWorkingListEmpty());
  EXPECT_TRUE(other.isWorkingListEmpty());
  EXPECT_EQ(b->mConvexList, nullptr);

  // And a body going away first leaves the others' convexes unreferenced, not dangling.
  update(Box3F(-3, -3, -3, 3, 3, 3));
  {
    BoxConvex shortLived;
    shortLived.addToWorkingList(b->mConvexList);
  }
  EXPECT_EQ(workingObjects(), (std::vector<SceneObject*>{b}));
  moverConvex.clearWorkingList();
  EXPECT_FALSE(b->mConvexList->isReferenced());
}

TEST_F(ConvexTest, DestroyingAnUnregisteredObjectReleasesItsConvexes) {
  // No onRemove runs here: the scene object's destructor alone must release the chain.
  auto* loose = new TestBlock;
  auto* box = new BoxConvex;
  box->registerToObject(loose);
  moverConvex.addToWorkingList(box);
  ASSERT_FALSE(moverConvex.isWorkingListEmpty());
  delete loose;
  EXPECT_TRUE(moverConvex.isWorkingListEmpty());
}

TEST_F(ConvexTest, ObjectChainKeepsRegistrationOrder) {
  TestBlock* a = addBlock({2, 0, 0});
  auto* first = new BoxConvex;
  auto* second = new BoxConvex;
  auto* third = new BoxConvex;
  first->registerToObject(a);
  second->registerToObject(a);
  third->registerToObject(a);
  EXPECT_EQ(a->mConvexList, first);
  EXPECT_EQ(first->getNextInObject(), second);
  delete second;
  EXPECT_EQ(first->getNextInObject(), third);
  Convex::deleteAll(a);
  EXPECT_EQ(a->mConvexList, nullptr);
}

TEST_F(ConvexTest, BoxConvexPlacedByTransformAndScale) {
  TestBlock* a = addBlock({0, 0, 0});
  BoxConvex box;
  box.setObject(a);
  box.setFromObjBox(Box3F(-1, -0.5f, 0, 1, 0.5f, 2));
  MatrixF mat(EulerF(0, 0, M_PI_F / 2), Point3F(10, 0, 0));
  a->setTransform(mat);
  a->setScale(Point3F(2, 1, 1));

  // Object x (scaled to 2 each way) lies along world y after the yaw.
  Box3F bounds = box.getBoundingBox();
  EXPECT_TRUE(bounds.minExtents.equal({9.5f, -2, 0}, 1e-5f));
  EXPECT_TRUE(bounds.maxExtents.equal({10.5f, 2, 2}, 1e-5f));

  ConcretePolyList list;
  box.getPolyList(&list);
  ASSERT_EQ(list.mPolyList.size(), 6u);
  Box3F polyBounds(Point3F(1e9f), Point3F(-1e9f));
  for (const Point3F& v : list.mVertexList) polyBounds.extend(v);
  EXPECT_TRUE(polyBounds.minExtents.equal(bounds.minExtents, 1e-5f));
  EXPECT_TRUE(polyBounds.maxExtents.equal(bounds.maxExtents, 1e-5f));
  for (const ConcretePolyList::Poly& p : list.mPolyList) {
    EXPECT_EQ(p.object, a);
    EXPECT_LT(p.plane.distToPlane(bounds.getCenter()), 0.0f);
  }

  // The corner farthest along a direction, whatever the rotation did to the axes.
  EXPECT_TRUE(box.support({1, 1, 1}).equal({10.5f, 2, 2}, 1e-5f));
  EXPECT_TRUE(box.support({-1, 1, -1}).equal({9.5f, 2, 0}, 1e-5f));
  EXPECT_TRUE(box.support({-0.1f, -1, 0.2f}).equal({9.5f, -2, 2}, 1e-5f));
}

TEST_F(ConvexTest, SweepThroughTheWorkingListStopsAtTheNearestBlock) {
  TestBlock* far = addBlock({4, 0, 0});
  TestBlock* near = addBlock({2, 0, 0});
  update(Box3F(-1, -1, -1, 5, 1, 1));
  ASSERT_EQ(workingObjects().size(), 2u);

  Polyhedron body;
  body.buildBox(mover->getTransform(), mover->getObjBox());
  ExtrudedPolyList list;
  CollisionList collisions;
  list.extrude(body, {4, 0, 0});
  list.setCollisionList(&collisions);
  for (Convex* c : moverConvex.getWorkingConvexes()) c->getPolyList(&list);

  ASSERT_EQ(collisions.count, 1u);
  EXPECT_EQ(collisions[0].object, near);
  EXPECT_NE(collisions[0].object, far);
  EXPECT_NEAR(collisions.t, 0.25f, 1e-4f);  // from x = 0.5 to the face at x = 1.5
  EXPECT_TRUE(collisions[0].normal.equal({-1, 0, 0}, 1e-5f));
}

}  // namespace
