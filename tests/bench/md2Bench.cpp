// Importing an MD2 model of 2,000 triangles and 200 frames from bytes already in memory (the
// file read once): the header, the coordinates, the triangles, the seams and frame 0 only, then
// the shape. Budget: 100 microseconds per import on one core.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "ts/md2Import.h"
#include "../ts/md2TestModel.h"

namespace {

void discardLine(U32, const char*) {}

// A strip-like mesh of 1,100 vertices in which about one corner in ten sits on a texture seam.
std::vector<U8> makeModel() {
  MD2TestModel m;
  m.skins = {"skins/hero.png"};
  constexpr U32 verts = 1100, tris = 2000, frames = 200;
  for (U32 i = 0; i < verts + 120; i++) m.texCoords.push_back({S16(i % 256), S16(i / 256 * 8)});
  for (U32 i = 0; i < tris; i++) {
    const S16 a = S16(i % verts), b = S16((i + 1) % verts), c = S16((i * 7 + 3) % verts);
    const S16 seam = S16(i % 10 == 0 ? verts + i % 120 : c);
    m.triangles.push_back({{a, b, c}, {a, b, seam}});
  }
  m.frames.resize(frames);
  for (U32 f = 0; f < frames; f++) {
    m.frames[f].translate[2] = F32(f);
    m.frames[f].verts.resize(verts);
    for (U32 i = 0; i < verts; i++) m.frames[f].verts[i] = {{U8(i), U8(i >> 2), U8(f + i)}, U8(i % 162)};
  }
  return m.bytes();
}

void BM_ImportMD2(benchmark::State& state) {
  Con::init();
  Con::addConsumer(discardLine);
  const std::vector<U8> bytes = makeModel();
  for (auto _ : state) {
    MemStream stream(bytes.data(), U32(bytes.size()));
    std::unique_ptr<TSShape> shape(importMD2Shape(stream, "hero.md2"));
    if (!shape) state.SkipWithError("the model was refused");
    benchmark::DoNotOptimize(shape.get());
  }
  state.counters["bytes"] = double(bytes.size());
  Con::shutdown();
}
BENCHMARK(BM_ImportMD2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
