// The hero's contact search for one move, on the server and on his client copy, standing beside
// a ladder with five more static shapes in reach, in a level of a thousand static shapes: the
// object probes and the ladder, plank and rope rays of every contact.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/player/player.h"
#include "game/staticShape.h"
#include "ts/tsShapeBuilder.h"

#include "benchSupport.h"

namespace {

// Every ".sbt" file is one shape that serves as hero and as scenery: a box body that is also
// its hull, the ladder nodes, and the sequences a player looks for.
ResourceInstance* makeShape(Stream&) {
  TSShapeBuilder b;
  const S32 root = b.addNode("root", -1);
  b.addNode("node1", root, Point3F(0, -0.5f, 0));
  b.addNode("node2", root, Point3F(0, -0.5f, 2.5f));
  const Box3F box(-0.5f, -0.5f, 0, 0.5f, 0.5f, 2.5f);
  b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), box);
  b.addBoxMesh(b.addObject("hull", root), b.addDetail("Collision-1", -1), box);
  b.addSequence("root", 1, true);
  for (const char* name : {"look", "head", "headside"})
    b.addSequence(name, 1, false);
  return b.finish();
}

StaticShape* placeShape(StaticShapeData* data, const Point3F& pos) {
  auto* obj = new StaticShape;
  obj->setDataBlock(data);
  if (!obj->registerObject()) {
    delete obj;
    return nullptr;
  }
  Sim::getRootGroup()->addObject(obj);
  obj->setTransform(MatrixF(EulerF(0, 0, 0), pos));
  return obj;
}

void BM_HeroSearchBesideALadder(benchmark::State& state) {
  Player::resetGlobals();
  bench::GameWorld world(makeShape);
  Con::evaluate(
      "datablock PlayerData(DorunData) { shapeFile = \"hero.sbt\"; };"
      "datablock StaticShapeData(BenchLadder) { shapeFile = \"scenery.sbt\"; objectType = \"Ladder\"; };"
      "datablock StaticShapeData(BenchCrate) { shapeFile = \"scenery.sbt\"; category = \"Interactive\"; };"
      "datablock StaticShapeData(BenchProp) { shapeFile = \"scenery.sbt\"; };");
  for (const char* fn : {"interactiveobj", "platformobj", "noplatform", "touseplatform", "resetplayercontrols",
                         "plankcontrols", "ledgecontrols", "ropecontrols"})
    Con::evaluate((std::string("function ") + fn + "() {}").c_str());
  PlayerData* heroData = nullptr;
  StaticShapeData *ladder = nullptr, *crate = nullptr, *prop = nullptr;
  if (!Sim::findObject("DorunData", heroData) || !Sim::findObject("BenchLadder", ladder) ||
      !Sim::findObject("BenchCrate", crate) || !Sim::findObject("BenchProp", prop)) {
    state.SkipWithError("the datablocks did not load");
    return;
  }
  // The level: a thousand props, 8 units apart, the hero's corner among them.
  U32 placed = 0;
  for (S32 i = 0; i < 1000; i++)
    placed += placeShape(prop, Point3F(F32(i % 40) * 8.0f + 20.0f, F32(i / 40) * 8.0f + 20.0f, 0)) != nullptr;
  // Beside the hero at (0, 0, 0): the ladder ahead, five more shapes touching him.
  placed += placeShape(ladder, Point3F(0, 1.05f, 0)) != nullptr;
  const Point3F around[] = {Point3F(1.05f, 0, 0), Point3F(-1.05f, 0, 0), Point3F(0, -1.05f, 0),
                            Point3F(1.0f, 1.0f, 0), Point3F(-1.0f, -1.0f, 0)};
  for (const Point3F& at : around)
    placed += placeShape(&at == around ? crate : prop, at) != nullptr;

  auto* hero = new Player;
  hero->setDataBlock(heroData);
  if (placed != 1006 || !hero->registerObject("Hero")) {
    delete hero;
    state.SkipWithError("the level did not load");
    return;
  }
  Sim::getRootGroup()->addObject(hero);
  hero->setTransform(MatrixF(EulerF(0, 0, 0), Point3F(0, 0, 0)));
  world.connect();
  auto* ghost = dynamic_cast<Player*>(world.client->resolveGhost(world.server->getGhostIndex(hero)));
  if (!ghost || world.client->getGhostCount() != 1007) {
    state.SkipWithError("not every object was ghosted");
    return;
  }
  Player* copies[] = {hero, ghost};
  hero->updateWorkingCollisionSet();
  if (hero->getConvex().getWorkingConvexes().size() != 6) {
    state.SkipWithError("the hero does not touch the six shapes beside him");
    return;
  }
  for (auto _ : state) {
    for (Player* p : copies) {
      bool run = false, jump = false;
      Point3F normal;
      p->updateWorkingCollisionSet();
      p->findInteraction(&run, &jump, &normal);
      benchmark::DoNotOptimize(run);
    }
  }
  if (world.failed())
    state.SkipWithError("the connection ended");
}
BENCHMARK(BM_HeroSearchBesideALadder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
