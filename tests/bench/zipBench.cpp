// Reading a 10 MB deflated and encrypted entry through ZipArchive, side by side with Info-ZIP's
// `unzip -p -P` on the same archive, and a 14 MiB barely compressible one with the peak memory of
// each side; mounting a 100 MiB archive with the memory it adds. The archives are made with `zip`
// in a temporary directory; without zip and unzip installed the benchmarks skip with a message.
// The unzip figures are wall time of the whole command, reported as manual time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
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

// One console for every benchmark that reads through ZipArchive.
void startConsole() { static ConsoleSession session; }

// The process's peak resident memory so far (for a child: its own, from wait4).
double peakMiB(const rusage& usage) { return double(usage.ru_maxrss) / 1024.0; }
double ownPeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return peakMiB(usage);
}
// Resident memory now, from /proc: what an open archive holds, unlike the peak.
double residentMiB() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Writes `size` bytes of a generator's output to `path` in blocks (the benchmark process never
// holds a whole payload, so its peak is the reader's). Bytes of a 251-symbol alphabet: deflate
// saves about one per cent. Returns the CRC.
U32 writeNoise(const fs::path& path, size_t size, U32 seed) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 16);
  U32 crc = 0xffffffffu;
  for (size_t done = 0; done < size;) {
    size_t n = size - done < block.size() ? size - done : block.size();
    for (size_t i = 0; i < n; i++) {
      seed = seed * 1664525u + 1013904223u;
      block[i] = char((seed >> 13) % 251);
    }
    crc = calculateCRC(block.data(), U32(n), crc);
    out.write(block.data(), std::streamsize(n));
    done += n;
  }
  return ~crc;
}

const char* const kLargeEntry = "noise.bin";
constexpr size_t kLargeSize = 14u << 20;
constexpr U32 kMountFiles = 100;
constexpr size_t kMountFileSize = 1u << 20;

// The large encrypted entry's archive and the 100 MiB stored archive, made once on first use.
struct LargeArchives {
  fs::path dir;
  std::string large, mount;
  std::string skipReason;
  U32 crc = 0;

  LargeArchives() {
    if (!haveTool("zip") || !haveTool("unzip")) {
      skipReason = "zip and unzip (Info-ZIP) are not installed";
      return;
    }
    char templ[] = "/tmp/zipBenchLargeXXXXXX";
    if (!mkdtemp(templ)) {
      skipReason = "no temporary directory";
      return;
    }
    dir = templ;
    crc = writeNoise(dir / kLargeEntry, kLargeSize, 777);
    large = (dir / "large.zip").string();
    mount = (dir / "mount.zip").string();
    fs::create_directories(dir / "pack");
    for (U32 i = 0; i < kMountFiles; i++)
      writeNoise(dir / "pack" / ("part" + std::to_string(i) + ".bin"), kMountFileSize, 1000 + i);
    std::string command = "cd '" + dir.string() + "' && zip -q -P " + kPassword + " large.zip " + kLargeEntry +
                          " && zip -q -0 -r mount.zip pack && rm -r pack";
    if (std::system(command.c_str()) != 0) skipReason = "zip failed";
  }
  ~LargeArchives() {
    if (!dir.empty()) fs::remove_all(dir);
  }
};

LargeArchives& largeArchives() {
  static LargeArchives archives;
  return archives;
}

// unzip as a child of its own (fork and exec, not popen: a vfork'd child would report this
// process's peak as its own), its output counted through a pipe.
void BM_UnzipReadLarge(benchmark::State& state) {
  LargeArchives& bench = largeArchives();
  if (!bench.skipReason.empty()) {
    state.SkipWithError(bench.skipReason.c_str());
    return;
  }
  std::vector<char> buffer(1 << 16);
  double peak = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execlp("unzip", "unzip", "-p", "-P", kPassword, bench.large.c_str(), kLargeEntry, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    size_t total = 0;
    ssize_t got;
    while ((got = ::read(fds[0], buffer.data(), buffer.size())) > 0) total += size_t(got);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto end = std::chrono::steady_clock::now();
    if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || total != kLargeSize) {
      state.SkipWithError("unzip did not read the entry back");
      break;
    }
    if (peakMiB(usage) > peak) peak = peakMiB(usage);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["peak_MiB"] = peak;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLargeSize));
}

// Runs before anything else in the process holds much memory, so the process's peak is the
// reader's: the entry's own bytes, the directory and the fixed buffers.
void BM_ZipArchiveReadLarge(benchmark::State& state) {
  LargeArchives& bench = largeArchives();
  if (!bench.skipReason.empty()) {
    state.SkipWithError(bench.skipReason.c_str());
    return;
  }
  startConsole();
  for (auto _ : state) {
    ZipArchive archive;
    std::vector<U8> bytes;
    if (!archive.openArchive(bench.large.c_str()) || !archive.readFile(kLargeEntry, &bytes) ||
        calculateFinishedCRC(bytes.data(), U32(bytes.size())) != bench.crc) {
      state.SkipWithError("ZipArchive did not read the entry back");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["peak_MiB"] = ownPeakMiB();
  state.counters["entry_MiB"] = double(kLargeSize) / (1024.0 * 1024.0);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kLargeSize));
}

// Mounting reads the directory only: the memory an open 100 MiB archive adds, and the peak.
void BM_MountArchive100MB(benchmark::State& state) {
  LargeArchives& bench = largeArchives();
  if (!bench.skipReason.empty()) {
    state.SkipWithError(bench.skipReason.c_str());
    return;
  }
  startConsole();
  double added = 0, peakAdded = 0;
  for (auto _ : state) {
    double residentBefore = residentMiB(), peakBefore = ownPeakMiB();
    ZipArchive archive;
    if (!archive.openArchive(bench.mount.c_str()) || archive.getEntryCount() != kMountFiles) {
      state.SkipWithError("ZipArchive did not mount the archive");
      break;
    }
    double now = residentMiB() - residentBefore;
    if (now > added) added = now;
    if (ownPeakMiB() - peakBefore > peakAdded) peakAdded = ownPeakMiB() - peakBefore;
  }
  state.counters["archive_MiB"] = double(fs::file_size(bench.mount)) / (1024.0 * 1024.0);
  state.counters["added_MiB"] = added;
  state.counters["peak_added_MiB"] = peakAdded;
}

void BM_ZipArchiveRead10MB(benchmark::State& state) {
  BenchArchive& bench = benchArchive();
  if (!bench.skipReason.empty()) {
    state.SkipWithError(bench.skipReason.c_str());
    return;
  }
  startConsole();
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

// The large pair first: the process's peak is then the large read's.
BENCHMARK(BM_UnzipReadLarge)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();
BENCHMARK(BM_ZipArchiveReadLarge)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MountArchive100MB)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ZipArchiveRead10MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UnzipRead10MB)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

BENCHMARK_MAIN();
