#pragma once
// What the benchmarks of game objects share: a fresh console and simulation in which every
// ".sbt" file is the shape a constructor builds in code, the loopback pair, and the tear-down.

#include <string>
#include <vector>

#include "console/console.h"
#include "console/sim/sim.h"
#include "core/resManager.h"
#include "game/gameConnection.h"
#include "game/processList.h"
#include "platform/platformClocks.h"
#include "sim/netState.h"

namespace bench {

// Serves every file with the same bytes: by default one that is never read (the extension's
// constructor builds the shape), or a small image for textures.
struct AnyFileVolume : ResourceVolume {
  explicit AnyFileVolume(std::string bytes = "x") : contents(std::move(bytes)) {}
  bool findFile(const char* path, std::string* actual) override {
    *actual = path;
    return true;
  }
  bool readFile(const char*, std::vector<U8>* bytes) override {
    bytes->assign(contents.begin(), contents.end());
    return true;
  }
  std::string contents;
};

inline void discardLine(U32, const char*) {}

class GameWorld {
 public:
  // makeShape may be null for a world without shapes; every file then holds fileBytes.
  explicit GameWorld(ResourceCreateFn makeShape, std::string fileBytes = "x") : mVolume(std::move(fileBytes)) {
    Platform::resetClocks();
    Con::init();
    Con::addConsumer(discardLine);
    Sim::init();
    ProcessLists::reset();
    if (makeShape)
      ResourceManager->registerExtension(".sbt", makeShape);
    ResourceManager->mountVolume(&mVolume);
  }
  ~GameWorld() {
    ResourceManager->unmountVolume(&mVolume);
    Sim::shutdown();
    NetState::reset();
    Con::removeConsumer(discardLine);
    Con::shutdown();
    ResourceManager->reset();
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // The pair connected, the datablocks sent, and one exchange of packets that makes the ghosts.
  void connect() {
    server = new GameConnection;
    client = new GameConnection;
    server->registerObject();
    client->registerObject();
    NetConnection::connectLocal(server, client);
    server->sendDataBlocks();
    server->activateGhosting();
    exchange();
  }
  void exchange() {
    server->sendPacket();
    client->sendPacket();
  }
  bool failed() const { return server->hasError() || client->hasError(); }

  GameConnection* server = nullptr;
  GameConnection* client = nullptr;

 private:
  AnyFileVolume mVolume;
};

}  // namespace bench
