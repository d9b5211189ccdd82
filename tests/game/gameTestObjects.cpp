/*
 * Implements a game object that records its ticks, interpolations and time steps in one shared
 * log, and the fixtures that create such objects. Tests make objects through the fixture, run
 * them, then read the log for order and moves. The loopback fixture adds a server and client
 * connection pair, through which a server object's ghost can be found.
 */
#include "game/gameTestObjects.h"

#include "core/bitStream.h"
#include "game/gameFunctions.h"
#include "game/moveManager.h"
#include "game/processList.h"
#include "sim/netState.h"

IMPLEMENT_CONOBJECT(TestGameObject);

// One log for all objects, so entries keep the order across objects; the fixture empties it before
// and after each test.
TickLog& TickLog::get() {
  static TickLog log;
  return log;
}

std::vector<std::string> TickLog::ticks() {
  std::vector<std::string> out;
  for (const Entry& e : get().entries)
    if (e.what == "tick")
      out.push_back(e.name);
  return out;
}

// A ghost is logged under its server object's name, or "?" when that object is missing or unnamed,
// which keeps the two copies apart.
std::string TestGameObject::logName() const {
  if (isGhost()) {
    NetObject* server = getServerObject();
    return std::string("ghost:") + (server && server->getName() ? server->getName() : "?");
  }
  return getName() ? getName() : getIdString();
}

void TestGameObject::processTick(const Move* move) {
  TickLog::Entry e;
  e.what = "tick";
  e.name = logName();
  e.hasMove = move != nullptr;
  if (move)
    e.move = *move;
  // Logged before the driven object ticks, so a controller's entry precedes that of the object it
  // drives.
  TickLog::get().entries.push_back(e);
  if (GameBase* obj = driven)
    obj->processTick(move);
  if (onTick)
    onTick();
}

void TestGameObject::interpolateTick(F32 delta) {
  TickLog::get().entries.push_back({"interpolate", logName(), false, Move(), delta});
}

void TestGameObject::advanceTime(F32 dt) { TickLog::get().entries.push_back({"advance", logName(), false, Move(), dt}); }

void TestGameObject::writePacketData(GameConnection*, BitStream* stream) { stream->write(packetValue); }

void TestGameObject::readPacketData(GameConnection*, BitStream* stream) { stream->read(&packetValue); }

void GameTest::SetUp() {
  ConsoleTest::SetUp();
  ProcessLists::reset();
  MoveManager::reset();
  GameCameraState::reset();
  TickLog::get().entries.clear();
}

void GameTest::TearDown() {
  ConsoleTest::TearDown();
  ProcessLists::reset();
  NetState::reset();
  TickLog::get().entries.clear();
}

GameBaseData* GameTest::makeData(const char* name) {
  GameBaseData* data = new GameBaseData;
  // An object that failed to register is still owned here and must be deleted by hand.
  if (!data->registerObject(name)) {
    delete data;
    return nullptr;
  }
  return data;
}

TestGameObject* GameTest::makeObject(const char* name, GameBaseData* data) {
  TestGameObject* obj = new TestGameObject;
  obj->setDataBlock(data);
  if (!obj->registerObject(name)) {
    delete obj;
    return nullptr;
  }
  return obj;
}

void LoopbackTest::SetUp() { GameTest::SetUp(); }

void LoopbackTest::startConnections() {
  server = new GameConnection;
  client = new GameConnection;
  ASSERT_TRUE(server->registerObject());
  ASSERT_TRUE(client->registerObject());
  ASSERT_TRUE(NetConnection::connectLocal(server, client));
  server->sendDataBlocks();
  server->activateGhosting();
}

TestGameObject* LoopbackTest::ghostOf(GameBase* serverObject) const {
  // A negative index means the object has no ghost on this connection.
  S32 index = server->getGhostIndex(serverObject);
  return index < 0 ? nullptr : dynamic_cast<TestGameObject*>(client->resolveGhost(index));
}
