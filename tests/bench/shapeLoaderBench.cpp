// Loading a text shape of 100,000 nodes (a chain, each node turned by one sequence) from text
// already in memory. Budget: under 2 s per load on one core; the time grows with the size.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "ts/tsShapeLoader.h"

namespace {

void discardLine(U32, const char*) {}

std::string makeShape(U32 count) {
  std::string text = "tsshape 1\ndetail detail0 0\nnode n0 - 0 0 0\n";
  for (U32 i = 1; i < count; i++)
    text += "node n" + std::to_string(i) + " n" + std::to_string(i - 1) + " 0 0 0.001\n";
  text += "object tip n" + std::to_string(count - 1) + "\nmesh tip detail0\nbox -1 -1 -1 1 1 1\nend\n";
  text += "sequence spin 1 cyclic\n";
  for (U32 i = 0; i < count; i++) text += "rot N" + std::to_string(i) + " 0 0 1 90\n";
  return text + "end\n";
}

void BM_LoadManyNodeShape(benchmark::State& state) {
  Con::init();
  Con::addConsumer(discardLine);
  const std::string text = makeShape(U32(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<TSShape> shape(loadTSShapeText(text.data(), U32(text.size()), nullptr));
    if (!shape) state.SkipWithError("the shape was refused");
    benchmark::DoNotOptimize(shape.get());
  }
  state.counters["bytes"] = double(text.size());
  Con::shutdown();
}
BENCHMARK(BM_LoadManyNodeShape)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
