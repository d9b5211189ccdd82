// The demo level as the program plays it: start-up, then main-loop steps (server and client ticks,
// packets, the canvas painted every step) until the scripts quit, with the device log off. The
// figure is the mean time of one step; start-up and shutdown are not counted. The program prints
// its story as it plays, as it does from the command line.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "gfx/gfxDevice.h"
#include "main/standardMainLoop.h"
#include "platformWin32/platformMain.h"

namespace {
void BM_DemoLevelStep(benchmark::State& state) {
  // The demo archive's own password (demo data), unless the caller set one.
  setenv("GAME_ARCHIVE_PASSWORD", GAME_DEMO_PASSWORD, 0);
  const char* argv[] = {"game", "-project", GAME_DEMO_DIR};
  U64 steps = 0;
  for (auto _ : state) {
    installPlatformMainHooks();
    if (!StandardMainLoop::init(3, argv)) {
      state.SkipWithError("the demo's start script did not run");
      break;
    }
    GFX->setLogEnabled(false);
    U64 runSteps = 0;
    const auto start = std::chrono::steady_clock::now();
    bool running = true;
    while (running) {
      running = StandardMainLoop::doMainLoop();
      runSteps++;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    StandardMainLoop::shutdown();
    MainLoopHooks::reset();
    state.SetIterationTime(took.count() / double(runSteps));
    steps = runSteps;
  }
  state.counters["steps per run"] = double(steps);
}
BENCHMARK(BM_DemoLevelStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
