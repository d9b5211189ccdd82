// The game connection over the loopback pair: ghosts following their server objects, the control
// object's packet data, moves from the scripts' input to the server's tick, and the camera helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "core/bitStream.h"
#include "game/gameFunctions.h"
#include "game/gameTestObjects.h"
#include "game/processList.h"

// A game object whose class is not ghostable, as the camera's is not. A class rep cannot live in
// an anonymous namespace: its statics would go unused.
class HiddenGameObject : public TestGameObject {
  typedef TestGameObject Parent;

public:
  HiddenGameObject() { mNetFlags.clear(Ghostable); }
  DECLARE_CONOBJECT(HiddenGameObject);
  void setNetFlag(U32 flag) { mNetFlags.set(flag); }
};
IMPLEMENT_CONOBJECT(HiddenGameObject);

namespace {
class GameConnectionTest : public LoopbackTest {
protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    data = makeData("CrateData");
    other = makeData("BarrelData");
    ASSERT_TRUE(data && other);
    startConnections();
    player = makeObject("Player", data);
    ASSERT_NE(player, nullptr);
  }
  // A control object reaches the client once its ghost exists: the second packet.
  void controlPlayer() {
    server->setControlObject(player);
    server->sendPacket();
    server->sendPacket();
    ASSERT_NE(ghostOf(player), nullptr);
    ASSERT_EQ(client->getControlObject(), ghostOf(player));
  }
  HiddenGameObject* makeHidden(const char* name) {
    HiddenGameObject* obj = new HiddenGameObject;
    obj->setDataBlock(data);
    EXPECT_TRUE(obj->registerObject(name));
    return obj;
  }
  std::vector<TickLog::Entry> ticksOf(const std::string& name) const {
    std::vector<TickLog::Entry> out;
    for (const TickLog::Entry& e : TickLog::get().entries)
      if (e.what == "tick" && e.name == name)
        out.push_back(e);
    return out;
  }

  GameBaseData* data = nullptr;
  GameBaseData* other = nullptr;
  TestGameObject* player = nullptr;
};

TEST_F(GameConnectionTest, GhostFollowsScaleAndDataBlock) {
  server->sendPacket();
  TestGameObject* ghost = ghostOf(player);
  ASSERT_NE(ghost, nullptr);
  // Registered with its datablock from the first update, on the client list.
  EXPECT_TRUE(ghost->isProperlyAdded());
  EXPECT_TRUE(ghost->isGhost());
  EXPECT_EQ(ghost->getDataBlock(), data);
  EXPECT_EQ(ghost->getProcessList(), &gClientProcessList);
  EXPECT_EQ(ghost->getScale(), Point3F(1.0f, 1.0f, 1.0f));

  player->setScale(Point3F(2.0f, 2.0f, 0.5f));
  server->sendPacket();
  EXPECT_EQ(ghost->getScale(), Point3F(2.0f, 2.0f, 0.5f));
  EXPECT_EQ(ghost->getDataBlock(), data);

  player->setDataBlock(other);
  server->sendPacket();
  EXPECT_EQ(ghost->getDataBlock(), other);
  EXPECT_EQ(ghost->getScale(), Point3F(2.0f, 2.0f, 0.5f));
  EXPECT_FALSE(client->hasError());
}

TEST_F(GameConnectionTest, ControlObjectDataComesFirstOnceTheGhostExists) {
  player->packetValue = 2.5f;
  server->setControlObject(player);
  EXPECT_EQ(player->getControllingClient(), server);
  server->sendPacket();
  // The first packet made the ghost; its control data could not go before it.
  EXPECT_EQ(client->getControlObject(), nullptr);
  server->sendPacket();
  TestGameObject* ghost = ghostOf(player);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(client->getControlObject(), ghost);
  EXPECT_EQ(ghost->getControllingClient(), client);
  EXPECT_FLOAT_EQ(ghost->packetValue, 2.5f);

  server->setControlObject(nullptr);
  EXPECT_EQ(player->getControllingClient(), nullptr);
  server->sendPacket();
  EXPECT_EQ(client->getControlObject(), nullptr);
}

TEST_F(GameConnectionTest, ControlObjectReachesItsClientWhateverItsClass) {
  HiddenGameObject* hidden = makeHidden("Hidden");
  // Objects of classes that are not ghostable stay on the server however they are scoped, and
  // whoever else controls them.
  HiddenGameObject* alwaysInScope = makeHidden("AlwaysInScope");
  alwaysInScope->setNetFlag(NetObject::ScopeAlways);
  HiddenGameObject* aiControlled = makeHidden("AiControlled");
  GameConnection* ai = new GameConnection;
  ASSERT_TRUE(ai->registerObject());
  ai->setAIControlled(true);
  ai->setControlObject(aiControlled);

  hidden->packetValue = 1.5f;
  server->setControlObject(hidden);
  server->sendPacket();
  server->sendPacket();
  TestGameObject* ghost = ghostOf(hidden);
  ASSERT_NE(ghost, nullptr);
  EXPECT_STREQ(ghost->getClassName(), "HiddenGameObject");
  EXPECT_EQ(client->getControlObject(), ghost);
  EXPECT_FLOAT_EQ(ghost->packetValue, 1.5f);
  for (HiddenGameObject* other : {alwaysInScope, aiControlled})
    EXPECT_EQ(server->getGhostIndex(other), -1) << other->getName();
  EXPECT_EQ(client->getGhostCount(), 2u);   // the player and the control object

  // Its updates and packet data keep coming.
  hidden->setScale(Point3F(3.0f, 3.0f, 3.0f));
  hidden->packetValue = -2.0f;
  server->sendPacket();
  EXPECT_EQ(ghost->getScale(), Point3F(3.0f, 3.0f, 3.0f));
  EXPECT_FLOAT_EQ(ghost->packetValue, -2.0f);

  // Once it is no longer the control object its ghost goes.
  const SimObjectId ghostId = ghost->getId();
  server->setControlObject(player);
  server->sendPacket();
  EXPECT_EQ(server->getGhostIndex(hidden), -1);
  EXPECT_EQ(Sim::findObjectById(ghostId), nullptr);
  server->sendPacket();
  EXPECT_EQ(client->getControlObject(), ghostOf(player));
  EXPECT_FALSE(server->hasError() || client->hasError());
}

TEST_F(GameConnectionTest, MovesReachTheServerTickAsTheClientPredicted) {
  controlPlayer();
  Con::evaluate("$move::x = 0.3; $move::y = 1; $move::yaw = -0.1; $move::pitch = 0.25;"
                "$move::freeLook = true; $move::trigger0 = true; $move::trigger6 = 1;");

  gClientProcessList.advanceClientTime(ProcessList::TickMs);
  auto predicted = ticksOf("ghost:Player");
  ASSERT_EQ(predicted.size(), 1u);
  ASSERT_TRUE(predicted[0].hasMove);
  const Move& p = predicted[0].move;
  EXPECT_FLOAT_EQ(p.x, 0.25f);   // quantised as packed: (1.3 * 16) truncates to 20
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  EXPECT_TRUE(p.trigger[0] && p.trigger[6] && p.freeLook);
  EXPECT_FALSE(p.trigger[1]);
  // The turn was taken with the move; the stick stays.
  EXPECT_STREQ(Con::getVariable("$move::yaw"), "0");
  EXPECT_STREQ(Con::getVariable("$move::y"), "1");
  EXPECT_EQ(client->getPendingMoveCount(), 1u);

  client->sendPacket();
  EXPECT_EQ(client->getPendingMoveCount(), 0u);
  EXPECT_EQ(server->getMoveQueueSize(), 1u);
  gServerProcessList.advanceServerTime(ProcessList::TickMs);
  auto served = ticksOf("Player");
  ASSERT_EQ(served.size(), 1u);
  ASSERT_TRUE(served[0].hasMove);
  const Move& s = served[0].move;
  EXPECT_TRUE(s.samePacked(p));
  EXPECT_EQ(s.x, p.x);
  EXPECT_EQ(s.y, p.y);
  EXPECT_EQ(s.yaw, p.yaw);
  EXPECT_EQ(s.pitch, p.pitch);
  for (S32 i = 0; i < MaxTriggerKeys; ++i)
    EXPECT_EQ(s.trigger[i], p.trigger[i]) << i;

  // Nothing more arrived: the next server tick has no move.
  TickLog::get().entries.clear();
  gServerProcessList.advanceServerTime(ProcessList::TickMs);
  served = ticksOf("Player");
  ASSERT_EQ(served.size(), 1u);
  EXPECT_FALSE(served[0].hasMove);
}

TEST_F(GameConnectionTest, SeveralMovesInOnePacketTickInOrder) {
  controlPlayer();
  for (S32 i = 0; i < 3; ++i) {
    Con::setBoolVariable("move::trigger2", i == 1);
    Con::setFloatVariable("move::x", F32(i) * 0.5f - 0.5f);
    gClientProcessList.advanceClientTime(ProcessList::TickMs);
  }
  client->sendPacket();
  EXPECT_EQ(server->getMoveQueueSize(), 3u);
  gServerProcessList.advanceServerTime(3 * ProcessList::TickMs);
  auto served = ticksOf("Player");
  ASSERT_EQ(served.size(), 3u);
  for (S32 i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(served[i].move.x, F32(i) * 0.5f - 0.5f);
    EXPECT_EQ(served[i].move.trigger[2], i == 1);
  }
}

TEST_F(GameConnectionTest, AnotherConnectionTakesTheControlObject) {
  controlPlayer();
  GameConnection* ai = new GameConnection;
  ASSERT_TRUE(ai->registerObject());
  ai->setAIControlled(true);
  ai->setControlObject(player);
  EXPECT_EQ(server->getControlObject(), nullptr);
  EXPECT_EQ(player->getControllingClient(), ai);

  Move move;
  move.trigger[7] = true;
  move.clamp();
  ai->pushMove(move);
  gServerProcessList.advanceServerTime(ProcessList::TickMs);
  auto served = ticksOf("Player");
  ASSERT_EQ(served.size(), 1u);
  EXPECT_TRUE(served[0].hasMove && served[0].move.trigger[7]);

  // A deleted connection lets go of its control object.
  ai->deleteObject();
  EXPECT_EQ(player->getControllingClient(), nullptr);
}

TEST_F(GameConnectionTest, FlashesRideWithTheControlObjectState) {
  server->setDamageFlash(0.5f);
  server->setWhiteOut(1.5f);
  server->sendPacket();
  // No control object on the client yet: nothing replaced.
  EXPECT_EQ(client->getDamageFlash(), 0.0f);
  controlPlayer();
  EXPECT_FLOAT_EQ(client->getDamageFlash(), 63.0f / 127.0f);   // 7 bits, truncated
  EXPECT_FLOAT_EQ(client->getWhiteOut(), 1.5f);

  // The client's own additions (lens flares) last until the server sends again.
  client->setWhiteOut(0.7f);
  server->setDamageFlash(0.0f);
  server->setWhiteOut(0.0f);
  server->sendPacket();
  EXPECT_EQ(client->getDamageFlash(), 0.0f);
  EXPECT_EQ(client->getWhiteOut(), 0.0f);
}

TEST_F(GameConnectionTest, FirstPersonTravelsBothWays) {
  client->setFirstPerson(true);
  client->sendPacket();
  EXPECT_TRUE(server->isFirstPerson());
  server->setFirstPerson(false);
  server->sendPacket();
  EXPECT_FALSE(client->isFirstPerson());
  // A side that only learnt the value does not send it back.
  client->setFirstPerson(true);
  client->sendPacket();
  server->sendPacket();
  EXPECT_TRUE(client->isFirstPerson());
}

TEST_F(GameConnectionTest, UnknownControlGhostEndsTheConnection) {
  InfiniteBitStream stream;
  stream.writeFlag(true);
  stream.writeInt(4095, NetConnection::GhostIdBitSize);
  stream.setBitPosition(0);
  client->processRawPacket(&stream);
  EXPECT_TRUE(client->hasError());
  EXPECT_STREQ(client->getLastError(), "Invalid packet GameConnection::readPacket() (control object)");
  EXPECT_FALSE(linesAt(ConsoleLogEntry::Error).empty());
}

TEST_F(GameConnectionTest, CameraQueryFollowsTheControlObject) {
  CameraQuery query;
  EXPECT_FALSE(GameFillCameraQuery(&query));
  MatrixF mat;
  EXPECT_FALSE(GameGetCameraTransform(&mat, nullptr));

  controlPlayer();
  TestGameObject* ghost = ghostOf(player);
  ASSERT_TRUE(GameFillCameraQuery(&query));
  EXPECT_EQ(query.object, ghost);
  EXPECT_FLOAT_EQ(query.fov, 3.14159265f / 2.0f);
  EXPECT_FLOAT_EQ(query.nearPlane, GameCameraState::NearPlane);
  EXPECT_FLOAT_EQ(query.farPlane, GameCameraState::FarPlane);
  EXPECT_TRUE(query.cameraMatrix.isIdentity());
  Point3F velocity(1, 1, 1);
  EXPECT_TRUE(GameGetCameraTransform(&mat, &velocity));
  EXPECT_EQ(velocity, Point3F(0, 0, 0));
}

TEST_F(GameConnectionTest, CameraFovKeepsWithinTheControlObjectsLimits) {
  controlPlayer();
  TestGameObject* ghost = ghostOf(player);
  ghost->maxFov = 120.0f;
  GameSetCameraFov(60.0f);
  GameUpdateCameraFov();
  EXPECT_FLOAT_EQ(ghost->fov, 60.0f);
  EXPECT_FLOAT_EQ(GameGetCameraFov(), 60.0f);

  GameSetCameraFov(200.0f);
  GameUpdateCameraFov();
  EXPECT_FLOAT_EQ(ghost->fov, 120.0f);
  EXPECT_FLOAT_EQ(GameGetCameraFov(), 120.0f);
  F32 fov = 0;
  EXPECT_TRUE(client->getControlCameraFov(&fov));
  EXPECT_FLOAT_EQ(fov, 120.0f);
}
}  // namespace
