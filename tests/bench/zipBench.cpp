// Reading a 10 MB deflated and encrypted entry through ZipArchive, side by side with Info-ZIP's
// `unzip -p -P` on the same archive. The archive is made at start with `zip -P` in a temporary
// directory; without zip and unzip installed both benchmarks skip with a message. The unzip figures
// are wall time of the whole command, reported as manual time.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/crc.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipPassword.h"

namespace fs = std::filesystem;

namespace {

const char* const kPassword = "Bench1234";
const char* const kEntry = "payload.txt";
constexpr size_t kPayloadSize = 10u << 20;

bool haveTool(const char* name) {
  std::string command = std::string("command -v ") + name + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

struct BenchArchive {
  fs::path dir;
  std::string archive;
  std::string skipReason;
  U32 crc = 0;

  BenchArchive() {
    if (!haveTool("zip") || !haveTool("unzip")) {
      skipReason = "zip and unzip (Info-ZIP) are not installed";
      return;
    }
    char templ[] = "/tmp/zipBenchXXXXXX";
    if (!mkdtemp(templ)) {
      skipReason = "no temporary directory";
      return;
    }
    dir = templ;
    // Text of words from a small vocabulary: compresses about as well as the game's scripts.
    static const char* const words[] = {"datablock", "shape", "image", "state", "fire", "echo",
                                        "%this",     "mount", "= 1;",  "\n",    "{",    "}"};
    std::string payload;
    payload.reserve(kPayloadSize);
    U32 seed = 12345;
    while (payload.size() < kPayloadSize) {
      seed = seed * 1664525u + 1013904223u;
      payload += words[(seed >> 16) % 12];
      payload += ' ';
    }
    payload.resize(kPayloadSize);
    crc = calculateFinishedCRC(payload.data(), U32(payload.size()));
    std::ofstream((dir / kEntry).string(), std::ios::binary) << payload;
    archive = (dir / "bench.zip").string();
    std::string command = "cd '" + dir.string() + "' && zip -q -P " + kPassword + " bench.zip " + kEntry;
    if (std::system(command.c_str()) != 0) skipReason = "zip failed";
  }
  ~BenchArchive() {
    if (!dir.empty()) fs::remove_all(dir);
  }
};

BenchArchive& benchArchive() {
  static BenchArchive archive;
  return archive;
}

struct ConsoleSession {
  ConsoleSession() {
    Con::init();
    Zip::setArchivePassword(kPassword);
  }
  ~ConsoleSession() {
    ZipPasswordState::reset();
    Con::shutdown();
  }
};

void BM_ZipArchiveRead10MB(benchmark::State& state) {
  BenchArchive& bench = benchArchive();
  if (!bench.skipReason.empty()) {
    state.SkipWithError(bench.skipReason.c_str());
    return;
  }
  static ConsoleSession session;
  std::vector<U8> bytes;
  for (auto _ : state) {
    // Opening is timed too: unzip reads the archive from disk as well.
    ZipArchive archive;
    if (!archive.openArchive(bench.archive.c_str()) || !archive.readFile(kEntry, &bytes) ||
        calculateFinishedCRC(bytes.data(), U32(bytes.size())) != bench.crc) {
      state.SkipWithError("ZipArchive did not read the entry back");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}

void BM_UnzipRead10MB(benchmark::State& state) {
  BenchArchive& bench = benchArchive();
  if (!bench.skipReason.empty()) {
    state.SkipWithError(bench.skipReason.c_str());
    return;
  }
  std::string command = std::string("unzip -p -P ") + kPassword + " '" + bench.archive + "' " + kEntry;
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      state.SkipWithError("unzip did not start");
      break;
    }
    size_t total = 0, got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) total += got;
    int status = pclose(pipe);
    auto end = std::chrono::steady_clock::now();
    if (status != 0 || total != kPayloadSize) {
      state.SkipWithError("unzip did not read the entry back");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}

}  // namespace

BENCHMARK(BM_ZipArchiveRead10MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UnzipRead10MB)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

BENCHMARK_MAIN();
