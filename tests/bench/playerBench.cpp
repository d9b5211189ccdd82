// Two hundred players whose position, velocity, heading and head change every tick, one in
// sixteen starting a script action: the server tick, the server's and the client's packets through
// the loopback pair, and the client's ticks with its interpolation and frame advance.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "game/player/player.h"
#include "ts/tsShapeBuilder.h"

#include "benchSupport.h"

namespace {

// Every ".sbt" file is the same character: a spine, a box body, the table's walking and running
// sequences, a look, the head pair, and two one-shot script actions.
ResourceInstance* makeShape(Stream&) {
  TSShapeBuilder b;
  const S32 root = b.addNode("Bip01", -1);
  const S32 pelvis = b.addNode("Bip01 Pelvis", root, Point3F(0, 0, 1));
  b.addNode("Bip01 Spine", pelvis, Point3F(0, 0, 0.1f));
  b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
  b.addSequence("root", 1, true);
  b.setGroundMotion(b.addSequence("runFwd", 1, true), Point3F(0, 5, 0));
  b.setGroundMotion(b.addSequence("runBack", 1, true), Point3F(0, -4, 0));
  b.addSequence("land", 0.5f, false);
  for (const char* name : {"look", "head", "headside"})
    b.addSequence(name, 1, false);
  b.addSequence("wave", 0.25f, false);
  b.addSequence("bow", 0.5f, false);
  return b.finish();
}


void BM_TwoHundredPlayersTick(benchmark::State& state) {
  Player::resetGlobals();
  bench::GameWorld world(makeShape);
  Con::evaluate("function BenchPlayerData::animationDone(%db, %obj) {}");
  Con::evaluate("datablock PlayerData(BenchPlayerData) { shapeFile = \"bench.sbt\"; };");
  PlayerData* data = nullptr;
  if (!Sim::findObject("BenchPlayerData", data)) {
    state.SkipWithError("the player datablock did not load");
    return;
  }
  std::vector<Player*> players;
  for (int i = 0; i < 200; i++) {
    auto* player = new Player;
    player->setDataBlock(data);
    if (!player->registerObject()) {
      delete player;
      continue;
    }
    // In the root group, as the scripts' objects are: shutdown removes it before its datablock.
    Sim::getRootGroup()->addObject(player);
    players.push_back(player);
  }
  world.connect();
  GameConnection* server = world.server;
  GameConnection* client = world.client;
  if (client->getGhostCount() != players.size() || players.size() != 200) {
    state.SkipWithError("not every player was ghosted");
    return;
  }
  const char* actions[] = {"wave", "bow"};

  U32 tick = 0;
  for (auto _ : state) {
    const F32 t = F32(tick) * 0.032f;
    for (size_t i = 0; i < players.size(); i++) {
      Player* p = players[i];
      const F32 phase = t + F32(i);
      p->setPosition(Point3F(F32(i % 20) * 3.0f + phase * 0.1f, F32(i / 20) * 3.0f, 0.0f),
                     Point3F(0.0f, 0.0f, phase));
      p->setVelocity(Point3F(std::sin(phase) * 3.0f, std::cos(phase) * 3.0f, 0.0f));
      p->setHead(Point3F(std::sin(phase) * 0.5f, 0.0f, std::cos(phase)));
      if ((i + tick) % 16 == 0)
        p->setActionThread(actions[tick & 1], false, true, true);
      p->processTick(nullptr);
    }
    world.exchange();
    // The client's frame: a tick of every ghost, its interpolation and its advance.
    for (size_t i = 0; i < players.size(); i++) {
      auto* ghost = dynamic_cast<Player*>(client->resolveGhost(server->getGhostIndex(players[i])));
      if (!ghost)
        continue;
      ghost->processTick(nullptr);
      ghost->interpolateTick(0.5f);
      ghost->advanceTime(0.032f);
    }
    ++tick;
  }
  if (world.failed())
    state.SkipWithError("the connection ended");
}
BENCHMARK(BM_TwoHundredPlayersTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
