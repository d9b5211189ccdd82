// A hundred players running, turning and jumping on a floor among walls and steps, one obstacle
// per 10 x 10 units: the server copies' ticks (the move update, the contact search and the
// integration), a thousand of them.

#include <benchmark/benchmark.h>

#include <vector>

#include "collision/boxConvex.h"
#include "console/console.h"
#include "game/move.h"
#include "game/player/player.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneObject.h"
#include "ts/tsShapeBuilder.h"

#include "benchSupport.h"

namespace {

ResourceInstance* makeShape(Stream&) {
  TSShapeBuilder b;
  const S32 root = b.addNode("Bip01", -1);
  b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
  b.addSequence("root", 1, true);
  b.setGroundMotion(b.addSequence("runFwd", 1, true), Point3F(0, 5, 0));
  b.addSequence("fall", 1, true);
  b.addSequence("jumpInPlace", 0.5f, false);
  b.addSequence("land", 0.5f, false);
  return b.finish();
}

// Scenery whose collision is its box.
class BenchBlock : public SceneObject {
  typedef SceneObject Parent;

 public:
  BenchBlock(const Box3F& box, U32 type) {
    mTypeMask = type;
    setObjBox(box);
    resetWorldBox();
  }
  bool onAdd() override { return Parent::onAdd() && addToScene(); }
  void onRemove() override {
    removeFromScene();
    Parent::onRemove();
  }
  void buildConvex(const Box3F& box, Convex* convex) override { BoxConvex::addObjectBox(this, box, convex); }
};

constexpr S32 kPlayers = 100;
constexpr S32 kCells = 10;  // the players' field: 10 x 10 cells of 10 units
constexpr F32 kCell = 10.0f;

void BM_HundredPlayersAmongWallsAndSteps(benchmark::State& state) {
  Player::resetGlobals();
  bench::GameWorld world(makeShape);
  Con::evaluate("datablock PlayerData(BenchWalkerData) { shapeFile = \"bench.sbt\"; };");
  PlayerData* data = nullptr;
  if (!Sim::findObject("BenchWalkerData", data)) {
    state.SkipWithError("the player datablock did not load");
    return;
  }
  auto add = [](SceneObject* obj) {
    if (!obj->registerObject()) {
      delete obj;
      return false;
    }
    Sim::getRootGroup()->addObject(obj);
    return true;
  };
  const F32 size = kCells * kCell;
  add(new BenchBlock(Box3F(-50, -50, -1, size + 50, size + 50, 0), StaticObjectType | TerrainObjectType));
  // In every cell a wall (2 high) or a step (0.4 high) across part of it, turning by cell.
  for (S32 cx = 0; cx < kCells; cx++) {
    for (S32 cy = 0; cy < kCells; cy++) {
      const F32 x = cx * kCell;
      const F32 y = cy * kCell;
      const bool wall = (cx + cy) % 2 == 0;
      const F32 h = wall ? 2.0f : 0.4f;
      const Box3F box = (cx % 2 == 0) ? Box3F(x + 2, y + 6, 0, x + 8, y + 7, h) : Box3F(x + 6, y + 2, 0, x + 7, y + 8, h);
      add(new BenchBlock(box, StaticObjectType | InteriorObjectType));
    }
  }
  std::vector<Player*> players;
  for (S32 i = 0; i < kPlayers; i++) {
    auto* player = new Player;
    player->setDataBlock(data);
    if (!add(player))
      continue;
    MatrixF at(EulerF(0, 0, F32(i) * 0.7f));
    at.setPosition(Point3F((i % kCells) * kCell + 3.0f, (i / kCells) * kCell + 3.0f, 0.01f));
    player->setTransform(at);
    players.push_back(player);
  }
  if (S32(players.size()) != kPlayers) {
    state.SkipWithError("not every player was added");
    return;
  }

  U32 tick = 0;
  for (auto _ : state) {
    for (S32 i = 0; i < kPlayers; i++) {
      Move move = NullMove;
      move.y = 1.0f;
      // Each runs a circle of about 14 units, jumping now and then at its own times.
      move.yaw = 0.006f;
      move.trigger[2] = (tick + U32(i) * 7) % 90 == 0;
      players[i]->processTick(&move);
    }
    ++tick;
  }
}
BENCHMARK(BM_HundredPlayersAmongWallsAndSteps)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
