// A thousand shape-sized ghosts through the loopback pair: every tick each server object moves,
// turns, takes damage and toggles its animation thread, so every ghost is dirty, and one server
// packet packs all of them and the client unpacks them in the same call. One benchmark iteration
// is one such tick (the client's answer packet included). Budget: 0.5 ms per tick on one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "console/console.h"
#include "console/sim/sim.h"
#include "core/bitStream.h"
#include "game/gameBase.h"
#include "game/gameConnection.h"
#include "game/processList.h"
#include "math/mEulerF.h"
#include "math/mMatrix.h"
#include "sim/netState.h"

// What a shape sends every tick: its transform, its damage and whether its thread plays.
class BenchShape : public GameBase {
  typedef GameBase Parent;

public:
  enum MaskBits : U32 {
    MoveMask = BIT(5),
    DamageMask = BIT(6),
    ThreadMask = BIT(8),
  };

  DECLARE_CONOBJECT(BenchShape);

  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override {
    U32 retMask = Parent::packUpdate(conn, mask, stream);
    if (stream->writeFlag(mask & MoveMask))
      stream->writeAffineTransform(transform);
    if (stream->writeFlag(mask & DamageMask))
      stream->write(damage);
    if (stream->writeFlag(mask & ThreadMask))
      stream->writeFlag(threadPlaying);
    return retMask;
  }

  void unpackUpdate(NetConnection* conn, BitStream* stream) override {
    Parent::unpackUpdate(conn, stream);
    if (stream->readFlag())
      stream->readAffineTransform(&transform);
    if (stream->readFlag())
      stream->read(&damage);
    if (stream->readFlag())
      threadPlaying = stream->readFlag();
  }

  // The server side of one tick.
  void step(U32 tick) {
    const F32 t = F32(tick) * 0.032f;
    const F32 phase = F32(getId() % 97);
    transform.set(EulerF(0.0f, 0.0f, t + phase), Point3F(phase + std::sin(t), phase - std::cos(t), 0.5f * t));
    damage = F32((tick + getId()) % 100) * 0.01f;
    threadPlaying = ((tick + getId()) & 1) != 0;
    setMaskBits(MoveMask | DamageMask | ThreadMask);
  }

  MatrixF transform;
  F32 damage = 0.0f;
  bool threadPlaying = false;
};

IMPLEMENT_CONOBJECT(BenchShape);

namespace {

constexpr S32 kGhostCount = 1000;

U32 gErrorLines = 0;

void countErrors(U32 level, const char*) {
  if (level == ConsoleLogEntry::Error)
    ++gErrorLines;
}

// Console, simulation, one datablock, the shapes and a connected pair whose first packets have
// sent the datablock and created every ghost.
struct GhostWorld {
  GhostWorld() {
    gErrorLines = 0;
    Con::addConsumer(countErrors);
    Con::init();
    Sim::init();
    ProcessLists::reset();
    auto* data = new GameBaseData;
    if (!data->registerObject("BenchShapeData")) {
      delete data;
      data = nullptr;
    }
    for (S32 i = 0; i < kGhostCount && data; ++i) {
      auto* shape = new BenchShape;
      shape->setDataBlock(data);
      if (!shape->registerObject()) {
        delete shape;
        continue;
      }
      shapes.push_back(shape);
    }
    server = new GameConnection;
    client = new GameConnection;
    server->registerObject();
    client->registerObject();
    NetConnection::connectLocal(server, client);
    server->sendDataBlocks();
    server->activateGhosting();
    tick();
  }
  ~GhostWorld() {
    Sim::shutdown();
    ProcessLists::reset();
    NetState::reset();
    Con::shutdown();
    Con::removeConsumer(countErrors);
  }

  void tick() {
    ++ticks;
    for (BenchShape* shape : shapes)
      shape->step(ticks);
    server->sendPacket();
    client->sendPacket();
  }

  // Every ghost holds what its server object sent this tick, and nothing went wrong.
  bool ghostsMatch() const {
    if (gErrorLines || !server->isConnected() || client->getGhostCount() != U32(kGhostCount))
      return false;
    for (BenchShape* shape : shapes) {
      auto* ghost = dynamic_cast<BenchShape*>(client->resolveGhost(server->getGhostIndex(shape)));
      if (!ghost || ghost->damage != shape->damage || ghost->threadPlaying != shape->threadPlaying)
        return false;
      for (S32 i = 0; i < 16; ++i)
        if (std::fabs(ghost->transform[i] - shape->transform[i]) > 1e-4f)
          return false;
    }
    return true;
  }

  std::vector<BenchShape*> shapes;
  GameConnection* server = nullptr;
  GameConnection* client = nullptr;
  U32 ticks = 0;
};

void BM_ThousandDirtyGhosts(benchmark::State& state) {
  GhostWorld world;
  if (!world.ghostsMatch()) {
    state.SkipWithError("ghosts not created");
    return;
  }
  for (auto _ : state)
    world.tick();
  if (!world.ghostsMatch())
    state.SkipWithError("ghosts do not follow their server objects");
  state.counters["ghosts"] = F64(world.client->getGhostCount());
}

} // namespace

BENCHMARK(BM_ThousandDirtyGhosts)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
