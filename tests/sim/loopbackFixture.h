/*
 * Joins a server and a client connection in one process, so that objects and their ghosts live in
 * the same simulation. SetUp gets the server half from a virtual method, which lets a derived
 * fixture supply its own type. ghostOf goes from the object to its index on the server, then to
 * the client's ghost at that index.
 */
#pragma once
// A fresh console and simulation with a registered loopback pair, ghosting active.

#include "fixtures/consoleTestFixture.h"
#include "netTestObjects.h"
#include "sim/netState.h"

class LoopbackTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // This list is static and would carry over entries from the test before.
    NetTestObject::unpackOrder().clear();
    server = makeServerConnection();
    client = new NetConnection;
    ASSERT_TRUE(server->registerObject());
    ASSERT_TRUE(client->registerObject());
    ASSERT_TRUE(NetConnection::connectLocal(server, client));
    server->activateGhosting();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    NetState::reset();
  }
  virtual NetConnection* makeServerConnection() { return new NetConnection; }

  NetTestObject* makeObject(S32 position = 0, F32 priority = 0.0f) {
    auto* obj = new NetTestObject;
    obj->position = position;
    obj->priority = priority;
    EXPECT_TRUE(obj->registerObject());
    return obj;
  }
  NetTestObject* ghostOf(NetObject* obj) {
    return dynamic_cast<NetTestObject*>(client->resolveGhost(server->getGhostIndex(obj)));
  }
  std::vector<std::string> errors() const { return linesAt(ConsoleLogEntry::Error); }

  NetConnection* server = nullptr;
  NetConnection* client = nullptr;
};
