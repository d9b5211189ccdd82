/*
 * Checks how a scene object's transform, scale and object box turn into world and render boxes,
 * and when the object enters or leaves a container. Geometry tests use unregistered stack objects
 * and read the boxes straight back. Field and membership tests register objects, so the add and
 * remove hooks run against the server's scene. The last test joins two connections in one process,
 * sends packets by hand and compares a server object with its ghost, each in its own container.
 */
#include "sceneTestFixture.h"

#include "math/mMathFn.h"
#include "sim/netConnection.h"

namespace {
// Walks x, y and z by indexing from the address of x, which relies on the three floats lying one
// after another. The tolerance absorbs rounding from rotations such as a quarter turn.
void expectBox(const Box3F& actual, const Box3F& expected) {
  for (S32 i = 0; i < 3; ++i) {
    EXPECT_NEAR((&actual.minExtents.x)[i], (&expected.minExtents.x)[i], 1e-4f) << "min axis " << i;
    EXPECT_NEAR((&actual.maxExtents.x)[i], (&expected.maxExtents.x)[i], 1e-4f) << "max axis " << i;
  }
}
}  // namespace

// Each case starts from half extents 1, 2, 3. In "scaled then yawed" the x half extent becomes 2,
// the quarter turn swaps it with y's 2, and the move to x = 5 gives 3 to 7. A negative scale must
// still give a box whose minimum lies below its maximum.
TEST_F(SceneTest, WorldBoxFollowsTransformAndScale) {
  struct Case {
    const char* what;
    EulerF rot;
    Point3F pos;
    Point3F scale;
    Box3F expected;
  } cases[] = {
      {"identity", EulerF(0, 0, 0), Point3F(0, 0, 0), Point3F(1, 1, 1), Box3F(-1, -2, -3, 1, 2, 3)},
      {"moved", EulerF(0, 0, 0), Point3F(10, 20, 30), Point3F(1, 1, 1), Box3F(9, 18, 27, 11, 22, 33)},
      // About z by 90 degrees x and y swap extents.
      {"yaw 90", EulerF(0, 0, M_HALFPI_F), Point3F(0, 0, 0), Point3F(1, 1, 1), Box3F(-2, -1, -3, 2, 1, 3)},
      // Scale applies in object space, before the rotation.
      {"scaled then yawed", EulerF(0, 0, M_HALFPI_F), Point3F(5, 0, 0), Point3F(2, 1, 1),
       Box3F(3, -2, -3, 7, 2, 3)},
      {"negative scale", EulerF(0, 0, 0), Point3F(0, 0, 0), Point3F(-1, 1, 0.5f), Box3F(-1, -2, -1.5f, 1, 2, 1.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSceneObject obj;
    obj.setObjBox(Box3F(-1, -2, -3, 1, 2, 3));
    obj.setScale(c.scale);
    obj.setTransform(MatrixF(c.rot, c.pos));
    expectBox(obj.getWorldBox(), c.expected);
    // The sphere reaches the box corners, so its radius is half the diagonal: sqrt(1 + 4 + 9),
    // about 3.74, for the identity case.
    EXPECT_NEAR(obj.getWorldSphere().radius, (c.expected.maxExtents - c.expected.getCenter()).len(), 1e-4f);
    // The inverse takes world points back to object space.
    Point3F p;
    // c.pos is where the object's origin lands, so it must map back to zero whatever the rotation
    // or scale.
    obj.getWorldTransform().mulP(c.pos, &p);
    EXPECT_NEAR(p.len(), 0.0f, 1e-4f);
  }
}

TEST_F(SceneTest, RenderTransformIsKeptApartFromTheTransform) {
  TestSceneObject obj;
  // Setting the transform draws the object there too, until something interpolates it.
  obj.setTransform(at(Point3F(1, 2, 3)));
  EXPECT_EQ(obj.getRenderPosition(), Point3F(1, 2, 3));
  // No object box was set here, so the default of half a unit each way shows around (1, 2, 3).
  expectBox(obj.getRenderWorldBox(), Box3F(0.5f, 1.5f, 2.5f, 1.5f, 2.5f, 3.5f));
  obj.setRenderTransform(at(Point3F(4, 5, 6)));
  EXPECT_EQ(obj.getPosition(), Point3F(1, 2, 3));
  EXPECT_EQ(obj.getRenderPosition(), Point3F(4, 5, 6));
  expectBox(obj.getWorldBox(), Box3F(0.5f, 1.5f, 2.5f, 1.5f, 2.5f, 3.5f));
  expectBox(obj.getRenderWorldBox(), Box3F(3.5f, 4.5f, 5.5f, 4.5f, 5.5f, 6.5f));
}

TEST_F(SceneTest, FieldsPlaceTheObjectWhenItIsAdded) {
  auto* obj = new TestSceneObject;
  obj->setType(BIT(0));
  obj->setDataField(StringTable->insert("position"), nullptr, "10 0 0");
  obj->setDataField(StringTable->insert("scale"), nullptr, "2 2 2");
  ASSERT_TRUE(obj->registerObject());
  // The default half unit scaled by 2 gives one unit each way around x = 10.
  expectBox(obj->getWorldBox(), Box3F(9, -1, -1, 11, 1, 1));
  EXPECT_EQ(obj->getRenderPosition(), Point3F(10, 0, 0));
  EXPECT_EQ(obj->getContainer(), &gServerContainer);

  // Written later, the fields move the object through setTransform and setScale: box and bins follow.
  obj->setDataField(StringTable->insert("position"), nullptr, "500 0 0");
  obj->setDataField(StringTable->insert("rotation"), nullptr, "0 0 1 90");
  obj->setDataField(StringTable->insert("scale"), nullptr, "1 3 1");
  // Half extents are 0.5, 1.5, 0.5 after scaling; the 90-degree turn about z brings the 1.5 onto
  // x, hence 498.5 to 501.5.
  expectBox(obj->getWorldBox(), Box3F(498.5f, -0.5f, -0.5f, 501.5f, 0.5f, 0.5f));
  RayInfo ri;
  // The ray stays near x = 500, far from the first position, so it hits only if the container has
  // moved the object to its new bins. The mask has all bits set.
  ASSERT_TRUE(gServerContainer.castRay(Point3F(490, 0, 0), Point3F(510, 0, 0), U32(-1), &ri));
  EXPECT_EQ(ri.object, obj);
  EXPECT_STREQ(obj->getDataField(StringTable->insert("position"), nullptr), "500 0 0");
}

TEST_F(SceneTest, CollisionSwitchIsCounted) {
  TestSceneObject obj;
  EXPECT_TRUE(obj.isCollisionEnabled());
  obj.disableCollision();
  obj.disableCollision();
  obj.enableCollision();
  // Two disables against one enable leave one outstanding, so collision is still off.
  EXPECT_FALSE(obj.isCollisionEnabled());
  obj.enableCollision();
  EXPECT_TRUE(obj.isCollisionEnabled());
  // Extra enables do not bank credit for later disables.
  obj.enableCollision();
  obj.disableCollision();
  EXPECT_FALSE(obj.isCollisionEnabled());
}

TEST_F(SceneTest, SceneMembershipEndsWithRemovalOrDestruction) {
  TestSceneObject* obj = makeBox(Point3F(0, 0, 0));
  EXPECT_EQ(obj->getSceneManager(), gServerSceneGraph);
  // A second add is refused and must not enter the object twice, which the count of 1 confirms.
  EXPECT_FALSE(obj->addToScene());   // already in
  EXPECT_EQ(gServerContainer.getObjectCount(), 1u);
  obj->deleteObject();
  EXPECT_EQ(gServerContainer.getObjectCount(), 0u);
  {
    // This object is never registered, so no removal hook runs for it; its destructor has to take
    // it out of the container.
    TestSceneObject local;
    gClientContainer.addObject(&local);
    EXPECT_EQ(gClientContainer.getObjectCount(), 1u);
  }
  EXPECT_EQ(gClientContainer.getObjectCount(), 0u);
}

namespace {
// A loopback pair with ghosting active.
class SceneLoopbackTest : public SceneTest {
 protected:
  // The base set-up resets the scene before the connections exist. Both ends are registered before
  // they are joined, and a failed assertion here keeps the test body from running.
  void SetUp() override {
    SceneTest::SetUp();
    server = new NetConnection;
    client = new NetConnection;
    ASSERT_TRUE(server->registerObject());
    ASSERT_TRUE(client->registerObject());
    ASSERT_TRUE(NetConnection::connectLocal(server, client));
    server->activateGhosting();
  }
  TestSceneObject* ghostOf(NetObject* obj) {
    // The server turns the object into a ghost index and the client turns that index into its own
    // copy, so a packet must have been sent first. The result is null if the copy is not a
    // TestSceneObject.
    return dynamic_cast<TestSceneObject*>(client->resolveGhost(server->getGhostIndex(obj)));
  }
  NetConnection* server = nullptr;
  NetConnection* client = nullptr;
};
}  // namespace

TEST_F(SceneLoopbackTest, ServerObjectsAndGhostsLiveInTheirOwnContainers) {
  TestSceneObject* obj = makeBox(Point3F(3, 4, 5), BIT(0) | BIT(15));
  server->sendPacket();
  TestSceneObject* ghost = ghostOf(obj);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(obj->getContainer(), &gServerContainer);
  EXPECT_EQ(ghost->getContainer(), &gClientContainer);
  EXPECT_EQ(ghost->getSceneManager(), gClientSceneGraph);
  EXPECT_EQ(gServerContainer.getObjectCount(), 1u);
  EXPECT_EQ(gClientContainer.getObjectCount(), 1u);
  expectBox(ghost->getWorldBox(), obj->getWorldBox());

  // Each half's ray cast sees only its own copy.
  RayInfo ri;
  // The same segment and mask are used on both sides, so only the container decides which copy is
  // found. The hit on BIT(15) also shows that the type mask reached the ghost.
  ASSERT_TRUE(gClientContainer.castRay(Point3F(3, 4, 20), Point3F(3, 4, 0), BIT(15), &ri));
  EXPECT_EQ(ri.object, ghost);
  ASSERT_TRUE(gServerContainer.castRay(Point3F(3, 4, 20), Point3F(3, 4, 0), BIT(15), &ri));
  EXPECT_EQ(ri.object, obj);

  obj->deleteObject();
  // The client learns of the deletion through a packet, so one is sent before its container is
  // checked.
  server->sendPacket();
  EXPECT_EQ(gServerContainer.getObjectCount(), 0u);
  EXPECT_EQ(gClientContainer.getObjectCount(), 0u);
}
