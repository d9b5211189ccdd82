// The enemies' path search on a 1,000-marker grid (40 x 25, 5 apart, every marker leading to its
// neighbours: 3,870 connection names) beside the plain form of the search, and 100 enemies chasing
// the hero, penned in by walls, over that grid for 2,000 server ticks, with the worst tick, and one
// tick of all of them re-planning toward a hero no marker leads to.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/sim/simSet.h"
#include "game/ai/aiPlayer.h"
#include "game/ai/navGraph.h"
#include "game/processList.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeBuilder.h"

#include "benchSupport.h"
#include "game/ai/navPathLiteral.h"
#include "game/ai/navTestWorld.h"


namespace {

constexpr S32 GridW = 40;
constexpr S32 GridH = 25;
constexpr F32 Spacing = 5.0f;

ResourceInstance* makeShape(Stream&) {
  TSShapeBuilder b;
  const S32 root = b.addNode("Bip01", -1);
  b.addNode("Bip01 Pelvis", root, Point3F(0, 0, 1));
  b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-0.4f, -0.4f, 0, 0.4f, 0.4f, 2));
  b.addSequence("root", 1, true);
  b.setGroundMotion(b.addSequence("runFwd", 1, true), Point3F(0, 5, 0));
  return b.finish();
}

// The grid; `island` adds a marker beside (0, 0) that nothing leads to.
NavGraph* makeGrid(bool island) {
  const std::string extra =
      island ? " new NavMarker(Island) { position = \"-3 -3 0\"; Connections = \"N0_0\"; };" : "";
  Con::evaluate(navGridScript("Grid", GridW, GridH, Spacing, extra).c_str());
  NavGraph* graph = nullptr;
  Sim::findObject("Grid", graph);
  return graph;
}

void BM_PathSearchCornerToCorner(benchmark::State& state) {
  bench::GameWorld world(nullptr);
  NavGraph* graph = makeGrid(false);
  std::vector<S32> path;
  for (auto _ : state) {
    graph->findPath(0, GridW * GridH - 1, &path);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["nodes"] = double(path.size());
}
BENCHMARK(BM_PathSearchCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_PathSearchCornerToCornerPlainForm(benchmark::State& state) {
  bench::GameWorld world(nullptr);
  NavGraph* graph = makeGrid(false);
  std::vector<S32> path;
  for (auto _ : state) {
    path = literalNavPath(*graph, 0, GridW * GridH - 1);
    benchmark::DoNotOptimize(path.data());
  }
  state.counters["nodes"] = double(path.size());
}
BENCHMARK(BM_PathSearchCornerToCornerPlainForm)->Unit(benchmark::kMicrosecond);

// The hero penned in by walls at the grid's corner, 100 enemies spread over the grid chasing him.
struct ChaseWorld {
  explicit ChaseWorld(bool unreachable) : world(makeShape) {
    Player::resetGlobals();
    AIPlayer::resetGlobals();
    Con::evaluate("datablock PlayerData(BenchHeroData) { shapeFile = \"bench.sbt\"; };"
                  "datablock PlayerData(BenchEnemyData) { shapeFile = \"bench.sbt\"; };"
                  "function GetTestMissionAreaID() { return 0; }");
    graph = makeGrid(unreachable);
    Con::evaluate("new Player(BenchHero) { dataBlock = BenchHeroData; position = \"-3 -3 0\"; };");
    // The ground under the grid, and a pen of four walls around the hero.
    const U32 ground = StaticObjectType | TerrainObjectType;
    const U32 wall = StaticObjectType | InteriorObjectType;
    SightWall::place(Point3F(100, 60, 0), Box3F(-120, -80, -1, 120, 80, 0), ground);
    SightWall::place(Point3F(-3, -3, 0), Box3F(-3, -3, 0, -2.5f, 3, 4), wall);
    SightWall::place(Point3F(-3, -3, 0), Box3F(2.5f, -3, 0, 3, 3, 4), wall);
    SightWall::place(Point3F(-3, -3, 0), Box3F(-2.5f, -3, 0, 2.5f, -2.5f, 4), wall);
    SightWall::place(Point3F(-3, -3, 0), Box3F(-2.5f, 2.5f, 0, 2.5f, 3, 4), wall);
    for (S32 i = 0; i < 100; i++) {
      const S32 node = (i * 97 + 13) % (GridW * GridH);
      const std::string name = "Enemy" + std::to_string(i);
      Con::evaluate(("new AIPlayer(" + name + ") { dataBlock = BenchEnemyData; awarenessRadius = 400; };" + name +
                     ".assignNavGraph(Grid, " + std::to_string(node) + "); " + name + ".setTargetObject(BenchHero); " +
                     name + ".startChase();")
                        .c_str());
    }
  }
  bench::GameWorld world;
  NavGraph* graph = nullptr;
};

void BM_HundredEnemiesChaseTwoThousandTicks(benchmark::State& state) {
  ChaseWorld chase(false);
  std::vector<Point3F> start;
  for (S32 i = 0; i < 100; i++)
    start.push_back(static_cast<SceneObject*>(Sim::findObject(("Enemy" + std::to_string(i)).c_str()))->getPosition());
  for (auto _ : state) {
    double worst = 0.0;
    double total = 0.0;
    for (S32 tick = 0; tick < 2000; tick++) {
      const auto t0 = std::chrono::steady_clock::now();
      gServerProcessList.advanceServerTime(ProcessList::TickMs);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (ms > worst) {
        worst = ms;
        state.counters["worst_tick"] = tick;
      }
      total += ms;
    }
    state.counters["worst_tick_ms"] = worst;
    state.counters["avg_tick_ms"] = total / 2000.0;
  }
  // How far the enemies got from where they started, on average (they walk on the ground).
  double walked = 0.0;
  for (S32 i = 0; i < 100; i++)
    walked += (static_cast<SceneObject*>(Sim::findObject(("Enemy" + std::to_string(i)).c_str()))->getPosition() -
               start[size_t(i)]).len();
  state.counters["mean_walked"] = walked / 100.0;
}
BENCHMARK(BM_HundredEnemiesChaseTwoThousandTicks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HundredEnemiesReplanTowardAnUnreachableHero(benchmark::State& state) {
  ChaseWorld chase(true);
  for (auto _ : state)
    gServerProcessList.advanceServerTime(ProcessList::TickMs);
}
BENCHMARK(BM_HundredEnemiesReplanTowardAnUnreachableHero)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
