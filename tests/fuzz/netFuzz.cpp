// Feeds arbitrary bytes to the client side of a loopback pair as packets from the server:
// datablocks, ghost creation and updates, and the game connection's control data. Every input
// must end cleanly or in the connection's error: no crash, no sanitizer report.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/sim/sim.h"
#include "console/sim/simDataBlock.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netState.h"

namespace {

void discardLine(U32, const char*) {}

// The game's connection when the engine has it, so its control data is read too.
NetConnection* makeConnection() {
  ConsoleObject* obj = ConsoleObject::create("GameConnection");
  if (auto* conn = dynamic_cast<NetConnection*>(obj))
    return conn;
  delete obj;
  return new NetConnection;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192)
    return 0;

  Con::init();
  Con::addConsumer(discardLine);
  Sim::init();

  // Datablocks for the datablock section and the ghosts to name (ids 3 to 7): shape ghosts can
  // take a datablock and mount an image, player ghosts take a character datablock.
  for (const char* className :
       {"SimDataBlock", "GameBaseData", "ShapeBaseData", "ShapeBaseImageData", "PlayerData"}) {
    ConsoleObject* obj = ConsoleObject::create(className);
    auto* db = dynamic_cast<SimDataBlock*>(obj);
    if (!db || !db->registerObject())
      delete obj;
  }
  NetConnection* server = makeConnection();
  NetConnection* client = makeConnection();
  server->registerObject();
  client->registerObject();
  NetConnection::connectLocal(server, client);
  server->activateGhosting();

  // The first byte splits the rest into one to four packets, so later packets meet the ghosts
  // that earlier ones made.
  size_t packets = size ? 1 + data[0] % 4 : 1;
  const uint8_t* rest = size ? data + 1 : data;
  size_t restSize = size ? size - 1 : 0;
  size_t chunk = packets ? (restSize + packets - 1) / packets : 0;
  for (size_t i = 0; i < packets && !client->hasError(); ++i) {
    size_t begin = i * chunk;
    size_t end = begin + chunk < restSize ? begin + chunk : restSize;
    size_t n = begin < end ? end - begin : 0;
    std::vector<U8> bytes(rest + (begin < restSize ? begin : restSize), rest + (begin < restSize ? begin : restSize) + n);
    bytes.push_back(0);   // a buffer even for an empty packet
    BitStream packet(bytes.data(), S32(n));
    client->processRawPacket(&packet);
    // The client answers as it would each step.
    client->sendPacket();
  }

  Sim::shutdown();
  NetState::reset();
  Con::removeConsumer(discardLine);
  Con::shutdown();
  return 0;
}
