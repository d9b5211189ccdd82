// A thousand shape objects whose damage and one thread change every tick: the server tick plus the
// server's and the client's packets through the loopback pair.

#include <benchmark/benchmark.h>

#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "game/shapeBase.h"
#include "ts/tsShapeBuilder.h"

#include "benchSupport.h"

namespace {

// Every ".sbt" file is the same small shape: a box body and two cyclic sequences.
ResourceInstance* makeShape(Stream&) {
  TSShapeBuilder b;
  b.addNode("root", -1);
  b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
  b.addSequence("a", 1, true);
  b.addSequence("b", 1, true);
  return b.finish();
}


void BM_ThousandShapesTick(benchmark::State& state) {
  bench::GameWorld world(makeShape);
  Con::evaluate("function ShapeBaseData::onDamage(%db, %obj, %d) {}");
  Con::evaluate("datablock ShapeBaseData(BenchShapeData) { shapeFile = \"bench.sbt\"; maxDamage = 100; };");
  ShapeBaseData* data = nullptr;
  if (!Sim::findObject("BenchShapeData", data)) {
    state.SkipWithError("the shape datablock did not load");
    return;
  }
  std::vector<ShapeBase*> shapes;
  for (int i = 0; i < 1000; i++) {
    auto* shape = new ShapeBase;
    shape->setDataBlock(data);
    if (shape->registerObject())
      shapes.push_back(shape);
    else
      delete shape;
  }
  world.connect();
  if (world.client->getGhostCount() != shapes.size() || shapes.size() != 1000) {
    state.SkipWithError("not every shape was ghosted");
    return;
  }

  U32 tick = 0;
  for (auto _ : state) {
    for (ShapeBase* shape : shapes) {
      shape->setDamageLevel(F32((tick + shape->getId()) % 100));
      shape->setThreadSequence(0, S32(tick & 1));
      shape->processTick(nullptr);
    }
    world.exchange();
    ++tick;
  }
  if (world.failed())
    state.SkipWithError("the connection ended");
}
BENCHMARK(BM_ThousandShapesTick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
