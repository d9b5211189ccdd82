/*
 * Tests how objects on the server half become ghosts on the client half, one packet at a time. A
 * new object is sent with a full first update, later packets carry only its dirty mask bits, and
 * the packet after its deletion removes the ghost. NetTestObject records the masks it packed and
 * the updates it unpacked, so the tests can follow the traffic without reading bits. Each
 * sendPacket is delivered before it returns, so the checks after it see the result. Scope can
 * narrow the set of objects that are ghosted.
 */
#include <gtest/gtest.h>

#include "console/sim/sim.h"
#include "loopbackFixture.h"

using Mask = NetTestObject::MaskBits;

TEST_F(LoopbackTest, GhostIsFilledByItsInitialUpdateBeforeRegistration) {
  NetTestObject* obj = makeObject(1234);
  obj->color = 9;
  // Registering an object gives it no ghost index; -1 stands until a packet ghosts it.
  EXPECT_EQ(server->getGhostIndex(obj), -1);

  server->sendPacket();

  NetTestObject* ghost = ghostOf(obj);
  ASSERT_NE(ghost, nullptr);
  EXPECT_NE(ghost, obj);
  EXPECT_TRUE(ghost->isGhost());
  EXPECT_TRUE(ghost->isClientObject());
  EXPECT_FALSE(ghost->isServerObject());
  EXPECT_TRUE(obj->isServerObject());
  EXPECT_TRUE(ghost->isProperlyAdded());
  EXPECT_EQ(ghost->getServerObject(), obj);

  // The first update carries every bit, the initial-update bit among them.
  ASSERT_EQ(obj->packedMasks.size(), 1u);
  EXPECT_EQ(obj->packedMasks[0], NetConnection::InitialGhostMask);
  ASSERT_EQ(ghost->unpacks.size(), 1u);
  EXPECT_TRUE(ghost->unpacks[0].initial);
  EXPECT_FALSE(ghost->unpacks[0].registered);
  EXPECT_EQ(ghost->positionAtAdd, 1234);   // onAdd already saw the unpacked state
  EXPECT_EQ(ghost->color, 9);
}

TEST_F(LoopbackTest, GhostFollowsOnlyTheDirtyBits) {
  NetTestObject* obj = makeObject(10);
  obj->color = 3;
  server->sendPacket();
  NetTestObject* ghost = ghostOf(obj);
  ASSERT_NE(ghost, nullptr);

  obj->position = 20;
  obj->color = 4;   // changed but not marked: the ghost keeps the old value
  obj->setMaskBits(Mask::PositionMask);
  server->sendPacket();
  EXPECT_EQ(obj->packedMasks.back(), U32(Mask::PositionMask));
  EXPECT_FALSE(ghost->unpacks.back().initial);
  EXPECT_EQ(ghost->position, 20);
  EXPECT_EQ(ghost->color, 3);

  // Nothing dirty: no update at all.
  const size_t packs = obj->packedMasks.size();
  server->sendPacket();
  EXPECT_EQ(obj->packedMasks.size(), packs);
  // Two updates in all: the initial one and the one for the position.
  EXPECT_EQ(ghost->unpacks.size(), 2u);
}

TEST_F(LoopbackTest, MasksAccumulateBetweenSendsAndClearBitsTakesThemBack) {
  NetTestObject* obj = makeObject();
  // This packet uses up the initial update, so the masks checked below hold only the bits set by
  // hand.
  server->sendPacket();

  obj->setMaskBits(Mask::PositionMask);
  obj->setMaskBits(Mask::ColorMask);
  obj->setMaskBits(Mask::PositionMask);
  server->sendPacket();
  EXPECT_EQ(obj->packedMasks.back(), U32(Mask::PositionMask | Mask::ColorMask));

  obj->setMaskBits(Mask::PositionMask | Mask::ColorMask);
  // Takes back the color bit alone; the position bit set in the same call stays pending.
  obj->clearMaskBits(Mask::ColorMask);
  server->sendPacket();
  EXPECT_EQ(obj->packedMasks.back(), U32(Mask::PositionMask));

  // Bits set before the object has a ghost are not needed: the first update has them all.
  NetTestObject* late = makeObject();
  late->setMaskBits(Mask::ColorMask);
  server->sendPacket();
  EXPECT_EQ(late->packedMasks.back(), NetConnection::InitialGhostMask);
}

TEST_F(LoopbackTest, BitsReturnedByPackUpdateStayPending) {
  NetTestObject* obj = makeObject();
  // packUpdate returns these bits as not sent, and the connection keeps them dirty. The second
  // packet therefore packs ColorMask although nothing marked it.
  obj->keepBits = Mask::ColorMask;
  server->sendPacket();
  server->sendPacket();
  ASSERT_EQ(obj->packedMasks.size(), 2u);
  EXPECT_EQ(obj->packedMasks[1], U32(Mask::ColorMask));

  // ColorMask is still pending from the second packet, whose update returned it again, so the
  // third packs it along with PositionMask. With keepBits at 0 nothing is left over, and the
  // fourth packet adds no entry to the three.
  obj->keepBits = 0;
  obj->setMaskBits(Mask::PositionMask);
  server->sendPacket();
  EXPECT_EQ(obj->packedMasks.back(), U32(Mask::PositionMask | Mask::ColorMask));
  server->sendPacket();
  EXPECT_EQ(obj->packedMasks.size(), 3u);
}

TEST_F(LoopbackTest, UpdatesArriveByPriorityThenById) {
  NetTestObject* a = makeObject(0, 1.0f);
  NetTestObject* b = makeObject(0, 5.0f);
  NetTestObject* c = makeObject(0, 5.0f);
  NetTestObject* d = makeObject(0, -2.0f);
  // The highest priority goes first: b and c tie at 5 and follow their ids, then come a at 1 and d
  // at -2.
  server->sendPacket();
  EXPECT_EQ(NetTestObject::unpackOrder(),
            (std::vector<SimObjectId>{b->getId(), c->getId(), a->getId(), d->getId()}));

  // Priorities change: the order follows.
  NetTestObject::unpackOrder().clear();
  a->priority = 9.0f;
  b->priority = 0.0f;
  c->priority = 0.0f;
  // All four are marked, because an object with no dirty bits sends no update and would be missing
  // from the order.
  for (NetTestObject* o : {a, b, c, d})
    o->setMaskBits(Mask::PositionMask);
  server->sendPacket();
  EXPECT_EQ(NetTestObject::unpackOrder(),
            (std::vector<SimObjectId>{a->getId(), b->getId(), c->getId(), d->getId()}));
}

// An object names another by ghost index; that index exists only once the other's ghost was
// written earlier in the packet (or in an earlier one).
TEST_F(LoopbackTest, GhostIndexIsValidOnlyOnceTheGhostWasWritten) {
  struct Case {
    const char* name;
    F32 linkedPriority;   // the object that holds the link has priority 1
    bool resolvedInFirstPacket;
  };
  const Case cases[] = {
      {"linked object goes first", 2.0f, true},
      {"linked object goes later", 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetTestObject* linked = makeObject(0, c.linkedPriority);
    NetTestObject* holder = makeObject(0, 1.0f);
    holder->link = linked;
    server->sendPacket();
    NetTestObject* ghost = ghostOf(holder);
    ASSERT_NE(ghost, nullptr);
    // With priority 2 the linked object is written before the holder at 1, and the link resolves
    // at once. With priority 0 it is written after the holder, whose update has no index to send
    // yet.
    EXPECT_EQ(ghost->link != nullptr, c.resolvedInFirstPacket);
    server->sendPacket();   // a link not sent yet stays pending
    EXPECT_EQ(ghost->link, ghostOf(linked));
    EXPECT_NE(ghost->link, nullptr);
    // Both objects are deleted and a packet carries that to the client, so the next case does not
    // start with their ghosts.
    holder->deleteObject();
    linked->deleteObject();
    server->sendPacket();
  }
}

TEST_F(LoopbackTest, GhostIsDeletedByThePacketAfterTheServerObjectGoes) {
  NetTestObject* obj = makeObject();
  NetTestObject* other = makeObject();
  server->sendPacket();
  // The index is taken while the object still exists, since nothing can be looked up by the object
  // once it is deleted.
  const S32 index = server->getGhostIndex(obj);
  NetTestObject* ghost = ghostOf(obj);
  ASSERT_NE(ghost, nullptr);
  // The id is kept because the ghost pointer dangles after the deleting packet; a search by id can
  // still show that the ghost is gone.
  const SimObjectId ghostId = ghost->getId();
  EXPECT_EQ(client->getGhostIndex(ghost), index);
  EXPECT_EQ(server->resolveObjectFromGhostIndex(index), obj);

  obj->deleteObject();
  EXPECT_EQ(ghost->getServerObject(), nullptr);
  EXPECT_EQ(client->resolveGhost(index), ghost);   // until the next packet
  // The server drops the object from its index at once, while the client keeps the ghost until it
  // is told.
  EXPECT_EQ(server->resolveObjectFromGhostIndex(index), nullptr);

  server->sendPacket();
  EXPECT_EQ(client->resolveGhost(index), nullptr);
  EXPECT_EQ(Sim::findObjectById(ghostId), nullptr);
  EXPECT_EQ(client->getGhostCount(), 1u);
  EXPECT_EQ(server->getGhostCount(), 1u);
  EXPECT_NE(ghostOf(other), nullptr);

  // The freed id may serve a new object.
  NetTestObject* next = makeObject(77);
  server->sendPacket();
  ASSERT_NE(ghostOf(next), nullptr);
  EXPECT_EQ(ghostOf(next)->position, 77);
  // Only the range is checked: the freed index may be used again, but it need not be.
  EXPECT_LT(server->getGhostIndex(next), NetConnection::MaxGhostCount);
}

TEST_F(LoopbackTest, ObjectDeletedBeforeItsFirstSendNeverReachesTheClient) {
  NetTestObject* obj = makeObject();
  server->sendPacket();
  NetTestObject* brief = makeObject();
  brief->deleteObject();
  server->sendPacket();
  EXPECT_EQ(client->getGhostCount(), 1u);
  EXPECT_NE(ghostOf(obj), nullptr);
  // A deletion for a ghost id the client does not know would end the connection with an error, so
  // this also shows that none was sent for brief.
  EXPECT_FALSE(server->hasError() || client->hasError());
}

TEST_F(LoopbackTest, OnlyGhostableServerObjectsAreGhosted) {
  NetTestObject* hidden = makeObject();
  hidden->clearFlag(NetObject::Ghostable);
  NetTestObject* shown = makeObject();
  server->sendPacket();
  EXPECT_EQ(server->getGhostIndex(hidden), -1);
  EXPECT_EQ(client->getGhostCount(), 1u);
  // The ghost is not itself ghosted again.
  server->sendPacket();
  EXPECT_EQ(client->getGhostCount(), 1u);
  // Server objects and ghosts sit in the same simulation here, so the server half must leave out
  // the client's ghosts when it looks for objects to send.
  EXPECT_EQ(server->getGhostIndex(ghostOf(shown)), -1);
  EXPECT_EQ(server->getGhostIndex(nullptr), -1);
}

TEST_F(LoopbackTest, NothingIsGhostedBeforeGhostingIsActive) {
  // A second pair is needed because the fixture has already activated ghosting on its own.
  auto* s = new NetConnection;
  auto* c = new NetConnection;
  ASSERT_TRUE(s->registerObject());
  ASSERT_TRUE(c->registerObject());
  EXPECT_FALSE(NetConnection::connectLocal(s, client));   // client is paired already
  server->deleteObject();
  client->deleteObject();
  // The refused call above left s unpaired, so it can still be joined to another connection.
  ASSERT_TRUE(NetConnection::connectLocal(s, c));
  NetTestObject* obj = makeObject();
  s->sendPacket();
  EXPECT_EQ(c->getGhostCount(), 0u);
  s->activateGhosting();
  s->sendPacket();
  EXPECT_EQ(c->getGhostCount(), 1u);
  EXPECT_NE(c->resolveGhost(s->getGhostIndex(obj)), nullptr);
  c->activateGhosting();   // the client side ghosts nothing back
  EXPECT_FALSE(c->isGhosting());
}

TEST_F(LoopbackTest, PairIsReachableFromEitherHalfUntilDeleted) {
  EXPECT_EQ(NetConnection::getConnectionToServer(), client);
  EXPECT_EQ(NetConnection::getLocalClientConnection(), server);
  EXPECT_TRUE(client->isConnectionToServer());
  EXPECT_FALSE(server->isConnectionToServer());
  EXPECT_TRUE(server->isGhostingFrom());
  EXPECT_TRUE(client->isGhostingTo());
  EXPECT_EQ(server->getRemoteConnection(), client);
  EXPECT_TRUE(server->isConnected());

  NetTestObject* obj = makeObject();
  server->sendPacket();
  NetTestObject* ghost = ghostOf(obj);
  ASSERT_NE(ghost, nullptr);
  // Kept so that the ghost can be searched for after the client half has deleted it.
  const SimObjectId ghostId = ghost->getId();

  // The client side takes its ghosts with it; the server side drops its records.
  client->deleteObject();
  EXPECT_EQ(Sim::findObjectById(ghostId), nullptr);
  EXPECT_EQ(NetConnection::getConnectionToServer(), nullptr);
  EXPECT_FALSE(server->isConnected());
  server->sendPacket();   // no one to deliver to
  server->deleteObject();
  EXPECT_EQ(NetConnection::getLocalClientConnection(), nullptr);
  obj->setMaskBits(Mask::PositionMask);   // no records left to touch
  EXPECT_TRUE(obj->isProperlyAdded());
}

class ScopedLoopbackTest : public LoopbackTest {
protected:
  // SetUp of LoopbackTest calls this override, so server and scoped point to the same connection.
  // The typed pointer gives the tests access to its visible list.
  NetConnection* makeServerConnection() override { return scoped = new ScopedTestConnection; }
  ScopedTestConnection* scoped = nullptr;
};

TEST_F(ScopedLoopbackTest, GhostsFollowTheScopeAndScopeAlwaysObjectsStay) {
  NetTestObject* always = makeObject(1);
  always->setFlag(NetObject::ScopeAlways);
  NetTestObject* seen = makeObject(2);
  NetTestObject* unseen = makeObject(3);
  // The object in always is not in this list, so its ghost can come only from the ScopeAlways
  // flag.
  scoped->visible = {seen};
  server->sendPacket();
  EXPECT_NE(ghostOf(always), nullptr);
  EXPECT_NE(ghostOf(seen), nullptr);
  EXPECT_EQ(server->getGhostIndex(unseen), -1);
  EXPECT_EQ(client->getGhostCount(), 2u);

  // Leaving scope deletes the ghost; coming back makes a new one with an initial update.
  NetTestObject* firstGhost = ghostOf(seen);
  // The packet that takes seen out of scope deletes this ghost, so later checks go by its id and
  // not by the pointer.
  const SimObjectId firstGhostId = firstGhost->getId();
  scoped->visible = {unseen};
  server->sendPacket();
  EXPECT_EQ(server->getGhostIndex(seen), -1);
  EXPECT_EQ(Sim::findObjectById(firstGhostId), nullptr);
  EXPECT_NE(ghostOf(unseen), nullptr);
  EXPECT_NE(ghostOf(always), nullptr);

  scoped->visible = {seen, unseen};
  // No mask bit is set for this change. The value still arrives, because an object that comes back
  // into scope gets a new ghost, whose first update carries every bit.
  seen->position = 42;
  server->sendPacket();
  ASSERT_NE(ghostOf(seen), nullptr);
  EXPECT_TRUE(ghostOf(seen)->unpacks[0].initial);
  EXPECT_EQ(ghostOf(seen)->position, 42);
  EXPECT_EQ(seen->packedMasks.back(), NetConnection::InitialGhostMask);
}

TEST_F(LoopbackTest, ScopeObjectDecidesWhatIsInScope) {
  // A viewer whose scope query leaves out everything but itself.
  class SelfScoped : public NetTestObject {
  public:
    // Only the viewer itself is passed to objectInScope, so the other object gets no index
    // although it is registered and ghostable.
    void onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) override {
      query->camera = this;
      conn->objectInScope(this);
    }
  };
  auto* viewer = new SelfScoped;
  ASSERT_TRUE(viewer->registerObject());
  NetTestObject* other = makeObject();
  server->setScopeObject(viewer);
  server->sendPacket();
  EXPECT_NE(server->getGhostIndex(viewer), -1);
  EXPECT_EQ(server->getGhostIndex(other), -1);

  // Without a scope object every ghostable object is in scope.
  server->setScopeObject(nullptr);
  server->sendPacket();
  // The object left out before is picked up by the very next packet, with no mask bit set and no
  // new registration.
  EXPECT_NE(server->getGhostIndex(other), -1);
}
