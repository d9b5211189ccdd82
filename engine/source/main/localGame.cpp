/*
 * Builds both halves of a one-process game, links them, then starts the server half sending. A
 * failure at any point deletes whatever was made, so neither half stays behind alone.
 */
#include "main/localGame.h"

#include "console/console.h"
#include "console/sim/simSet.h"
#include "game/gameConnection.h"

namespace {
GameConnection* makeConnection(const char* name) {
  GameConnection* con = new GameConnection;
  // An object that failed to register is still plain memory, hence delete; once registered it must
  // go through deleteObject.
  if (!con->registerObject(name)) {
    delete con;
    return nullptr;
  }
  Sim::getRootGroup()->addObject(con);
  return con;
}
}  // namespace

GameConnection* startLocalGame() {
  if (GameConnection* running = GameConnection::getLocalClientConnection()) {
    Con::warnf("startLocalGame: a local game is running already.");
    return running;
  }
  GameConnection* server = makeConnection("LocalClientConnection");
  // The client is tried only after the server exists, so a null client covers both failures below.
  GameConnection* client = server ? makeConnection("ServerConnection") : nullptr;
  if (!client || !NetConnection::connectLocal(server, client)) {
    Con::errorf("startLocalGame: the connections could not be made.");
    if (client)
      client->deleteObject();
    if (server)
      server->deleteObject();
    return nullptr;
  }
  // Datablocks are queued before ghosting starts because ghosts refer to them.
  server->sendDataBlocks();
  server->activateGhosting();
  return server;
}

ConsoleFunction(startLocalGame, S32, 1, 1,
                "startLocalGame() connects the client half to the server half of this process and returns the "
                "server-side connection.") {
  GameConnection* server = startLocalGame();
  return server ? S32(server->getId()) : 0;
}
