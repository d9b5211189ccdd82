// Container queries at constant density (one object per 10 x 10 units of floor) as the world
// grows from 1,000 to 100,000 objects: 1,000 ray casts of 2 to 10 units (the game's interaction
// and sight rays) and 1,000 box searches of a player's size per iteration. With binning the time
// per query should stay flat as the world grows.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneObject.h"

namespace {

// A solid box the size of a crate; its ray test is its object box.
class BenchBox : public SceneObject {
 public:
  BenchBox() { mTypeMask = BIT(0); }
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override {
    F32 t;
    Point3F n;
    if (!mObjBox.collideLine(start, end, &t, &n))
      return false;
    info->t = t;
    info->normal = n;
    return true;
  }
};

struct World {
  explicit World(S32 count) : side(mSqrt(F32(count) * 100.0f)) {
    MRandomLCG rand(77);
    for (S32 i = 0; i < count; ++i) {
      auto box = std::make_unique<BenchBox>();
      box->setObjBox(Box3F(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 2.0f));
      MatrixF m(EulerF(0.0f, 0.0f, rand.randF(0.0f, M_2PI_F)), Point3F(rand.randF(0, side), rand.randF(0, side), 0));
      box->setTransform(m);
      container.addObject(box.get());
      objects.push_back(std::move(box));
    }
    for (S32 i = 0; i < 1000; ++i) {
      Point3F start(rand.randF(0, side), rand.randF(0, side), rand.randF(0.2f, 1.8f));
      F32 yaw = rand.randF(0.0f, M_2PI_F);
      Point3F dir(mSin(yaw), mCos(yaw), rand.randF(-0.1f, 0.1f));
      dir.normalize();
      rays.push_back({start, start + dir * rand.randF(2.0f, 10.0f)});
      Point3F p(rand.randF(0, side), rand.randF(0, side), 0.0f);
      boxes.push_back(Box3F(p - Point3F(0.6f, 0.6f, 0.0f), p + Point3F(0.6f, 0.6f, 2.3f)));
    }
  }
  ~World() {
    for (auto& obj : objects)
      container.removeObject(obj.get());
  }

  F32 side;
  Container container;
  std::vector<std::unique_ptr<BenchBox>> objects;
  std::vector<std::pair<Point3F, Point3F>> rays;
  std::vector<Box3F> boxes;
};

void perQuery(benchmark::State& state) {
  state.counters["per_query"] =
      benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CastRay(benchmark::State& state) {
  World world(S32(state.range(0)));
  S64 hits = 0;
  for (auto _ : state) {
    for (const auto& [start, end] : world.rays) {
      RayInfo ri;
      hits += world.container.castRay(start, end, BIT(0), &ri);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hits_per_1000"] = double(hits) / double(state.iterations());
  perQuery(state);
}

void countFound(SceneObject*, void* key) { ++*static_cast<S64*>(key); }

void BM_BoxSearch(benchmark::State& state) {
  World world(S32(state.range(0)));
  S64 found = 0;
  for (auto _ : state)
    for (const Box3F& box : world.boxes)
      world.container.findObjects(box, BIT(0), countFound, &found);
  benchmark::DoNotOptimize(found);
  state.counters["found_per_1000"] = double(found) / double(state.iterations());
  perQuery(state);
}

}  // namespace

BENCHMARK(BM_CastRay)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxSearch)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
