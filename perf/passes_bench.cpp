// The per-frame benchmarks: every case's five sides (bench_cases.h) timed in the same run, with heap allocations counted, and a mode that runs one side a given
// number of times for callgrind to count its instructions.
//
//   quorvantellisade-bench [benchmark flags]     the time table, tab-separated, last
//   quorvantellisade-bench --list                the case names
//   quorvantellisade-bench --instructions CASE SIDE N    SIDE: plugin, oracle, same_work,
//                                                        peer_context or peer_buffered
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "perf/bench_cases.h"
#include "perf/counting_allocator.h"
#include "perf/null_game.h"
#include "plugin/holster/controller.h"
#include "plugin/state/file_update.h"
#include "plugin/state/number_file.h"

namespace {

int sideIndexOf(const std::string& name) {
  for (int i = 0; i < sideCount; ++i)
    if (name == sideNames[i]) return i;
  return -1;
}

// Every side of a case must make the same host calls as the plug-in, slot for slot, with the
// same results, and (all but the oracle, which keeps no state) leave the same controller
// state, or the ratios mean nothing: the benchmark refuses to run otherwise.
bool sidesAgree() {
  bool agree = true;
  std::vector<nullgame::CallRecord> calls[sideCount];
  for (const BenchCase& c : benchCases()) {
    ControllerState after[sideCount];
    for (int s = 0; s < sideCount; ++s) {
      c.setUp();
      nullgame::nullGame.recording = &calls[s];
      calls[s].clear();
      c.sides[s](benchState());
      nullgame::nullGame.recording = nullptr;
      after[s] = benchState();
    }
    for (int s = 1; s < sideCount; ++s) {
      const std::vector<nullgame::CallRecord>& mine = calls[pluginSide];
      const std::vector<nullgame::CallRecord>& theirs = calls[s];
      std::size_t i = 0;
      while (i < mine.size() && i < theirs.size() && mine[i] == theirs[i]) ++i;
      const bool sameState = after[s].equipped == after[pluginSide].equipped &&
                             after[s].player == after[pluginSide].player &&
                             after[s].lastAuditTime == after[pluginSide].lastAuditTime;
      if (i == mine.size() && i == theirs.size() && (sameState || s == oracleSide)) continue;
      agree = false;
      std::fprintf(stderr, "%s: %s differs from the plug-in ", c.name, sideNames[s]);
      if (i == mine.size() && i == theirs.size()) {
        std::fprintf(stderr, "in the controller state it leaves\n");
        continue;
      }
      std::fprintf(stderr, "at call %zu of %zu/%zu:", i + 1, mine.size(), theirs.size());
      for (const auto* list : {&mine, &theirs}) {
        if (i >= list->size()) { std::fprintf(stderr, " (none)"); continue; }
        const nullgame::CallRecord& r = (*list)[i];
        std::fprintf(stderr, " [%016llx", static_cast<unsigned long long>(r.hash));
        for (std::uint32_t k = 0; k < r.pushed && k < 17; ++k)
          std::fprintf(stderr, " %llx", static_cast<unsigned long long>(r.slots[k]));
        std::fprintf(stderr, " -> %llx]", static_cast<unsigned long long>(r.result));
      }
      std::fprintf(stderr, "\n");
    }
  }
  return agree;
}

void runSide(benchmark::State& state, const BenchCase* c, Side side) {
  c->setUp();
  ControllerState& controller = benchState();
  side(controller);  // the first run may touch cold code and data
  const std::uint64_t before = heapAllocations();
  for (auto _ : state) side(controller);
  const std::uint64_t allocations = heapAllocations() - before;
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations),
                                                benchmark::Counter::kAvgIterations);
}

// The state-file write of a toggle, apart from the game calls: the plug-in's writer against
// the least a crash-safe replace can do (write a temporary file, flush it, rename it).
void stateFileWritePlugin(benchmark::State& state) {
  std::int32_t value = 0;
  const std::uint64_t before = heapAllocations();
  for (auto _ : state) writeNumberAtLine(stateFilePath, stateLine, value ^= 1);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations() - before),
                                                benchmark::Counter::kAvgIterations);
}
void stateFileWriteBaseline(benchmark::State& state) {
  const char* text[2] = {"0\r\n", "1\r\n"};
  int value = 0;
  for (auto _ : state) {
    int fd = ::open("Quorvantellisade/Quorvantellisade.dat.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, text[value ^= 1], 3) != 3) state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
    ::rename("Quorvantellisade/Quorvantellisade.dat.tmp", "Quorvantellisade/Quorvantellisade.dat");
    int dir = ::open("Quorvantellisade", O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
}

// A toggle's write and a start-up's read on state files of 1 KB, 1 MB and 10 MB (line 1 and
// filler lines), against the least a safe toggle of such a file does: read it whole, write
// the one changed byte, flush.
struct SizedFile {
  const char* name;
  std::size_t bytes;
};
// Up to the largest state file the plug-in rewrites; a larger one it reads but refuses to
// rewrite, with an error line a toggle, which would time the error line, not the work.
const SizedFile sizedFiles[] = {{"1KB", 1 << 10}, {"16KB", 16 << 10}, {"64KB", largestFile}};
constexpr const char* sizedPath = "Quorvantellisade/sized.dat";

// A state file of at most `bytes`: line 1, then filler lines, as many as fit.
void makeSizedFile(std::size_t bytes) {
  std::string text = "0\r\n";
  for (int i = 0;; ++i) {
    const std::string line = "filler line " + std::to_string(i) + "\r\n";
    if (text.size() + line.size() > bytes) break;
    text += line;
  }
  std::FILE* f = std::fopen(sizedPath, "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void sizedTogglePlugin(benchmark::State& state, std::size_t bytes) {
  makeSizedFile(bytes);
  std::int32_t value = 0;
  const std::uint64_t before = heapAllocations();
  for (auto _ : state) writeNumberAtLine(sizedPath, 1, value ^= 1);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations() - before),
                                                benchmark::Counter::kAvgIterations);
}
void sizedToggleBaseline(benchmark::State& state, std::size_t bytes) {
  makeSizedFile(bytes);
  std::vector<char> buffer(bytes + 65536);
  char value = '0';
  for (auto _ : state) {
    int fd = ::open(sizedPath, O_RDWR);
    for (std::size_t at = 0; ::read(fd, buffer.data() + at, 65536) > 0;) at += 65536;
    value = static_cast<char>(value ^ 1);
    if (::pwrite(fd, &value, 1, 0) != 1) state.SkipWithError("write failed");
    ::fsync(fd);
    ::close(fd);
  }
}
void sizedReadPlugin(benchmark::State& state, std::size_t bytes) {
  makeSizedFile(bytes);
  const std::uint64_t before = heapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(readNumberAtLine(sizedPath, 1));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(heapAllocations() - before),
                                                benchmark::Counter::kAvgIterations);
}
void sizedReadBaseline(benchmark::State& state, std::size_t bytes) {
  makeSizedFile(bytes);
  char block[4096];
  for (auto _ : state) {
    int fd = ::open(sizedPath, O_RDONLY);
    benchmark::DoNotOptimize(::read(fd, block, sizeof block));
    ::close(fd);
  }
}

// Keeps every run's median time and the plug-in's allocations, and prints the joined table at
// the end: the times of the five sides and the plug-in's ratio to each.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, only the median stands for the case.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const std::string& name = run.run_name.function_name;  // "<case>/<side>"
      const std::string caseName = name.substr(0, name.rfind('/'));
      const std::string sideName = name.substr(name.rfind('/') + 1);
      if (!results_.contains(caseName)) order_.push_back(caseName);
      Result& r = results_[caseName];
      const int side = sideName == "baseline" ? oracleSide : sideIndexOf(sideName);
      if (side < 0) continue;
      r.ns[side] = run.GetAdjustedRealTime();
      if (side == pluginSide) {
        auto it = run.counters.find("allocs");
        r.allocations = it == run.counters.end() ? 0 : it->second.value;
      }
    }
  }
  void printTable() const {
    std::printf("\ncase");
    for (const char* side : sideNames) std::printf("\t%s_ns", side);
    for (int s = 1; s < sideCount; ++s) std::printf("\tplugin/%s", sideNames[s]);
    std::printf("\tallocs_per_pass\n");
    for (const std::string& name : order_) {
      const Result& r = results_.at(name);
      std::printf("%s", name.c_str());
      for (double ns : r.ns) std::printf("\t%.2f", ns);
      for (int s = 1; s < sideCount; ++s)
        if (r.ns[s] > 0) std::printf("\t%.3f", r.ns[pluginSide] / r.ns[s]);
        else std::printf("\t-");
      std::printf("\t%g\n", r.allocations);
    }
  }

 private:
  struct Result {
    double ns[sideCount] = {};
    double allocations = 0;
  };
  std::map<std::string, Result> results_;
  std::vector<std::string> order_;
};

}  // namespace

// Callgrind counts only inside this function (--toggle-collect=measuredPasses).
extern "C" __attribute__((noinline)) void measuredPasses(Side side, ControllerState& state, long iterations) {
  for (long i = 0; i < iterations; ++i) side(state);
}

int main(int argc, char** argv) {
  if (!sidesAgree()) {
    std::fprintf(stderr, "the sides do not make the same calls: no figure would mean anything\n");
    return 1;
  }
  if (!togglesFollowTheController()) {
    std::fprintf(stderr, "the toggle cases no longer measure the controller's toggle\n");
    return 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const BenchCase& c : benchCases()) std::printf("%s\n", c.name);
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "--instructions") == 0) {
    for (const BenchCase& c : benchCases()) {
      if (c.name != std::string(argv[2])) continue;
      const int index = sideIndexOf(argv[3]);
      if (index < 0) break;
      c.setUp();
      const Side side = c.sides[index];
      for (int i = 0; i < 16; ++i) side(benchState());
      measuredPasses(side, benchState(), std::atol(argv[4]));
      return 0;
    }
    std::fprintf(stderr, "no case %s with a side %s\n", argv[2], argv[3]);
    return 2;
  }

  for (const BenchCase& c : benchCases())
    for (int s = 0; s < sideCount; ++s)
      benchmark::RegisterBenchmark((std::string(c.name) + "/" + sideNames[s]).c_str(), runSide, &c, c.sides[s]);
  // The write runs in a folder of its own, with the state file the toggle would find.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorvantellisade-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Quorvantellisade");
  std::filesystem::current_path(folder);
  std::FILE* seed = std::fopen(stateFilePath, "wb");
  std::fputs("0\r\n", seed);
  std::fclose(seed);
  benchmark::RegisterBenchmark("state_file_write/plugin", stateFileWritePlugin);
  benchmark::RegisterBenchmark("state_file_write/baseline", stateFileWriteBaseline);
  for (const SizedFile& f : sizedFiles) {
    const std::string toggle = std::string("state_file_toggle_") + f.name;
    const std::string read = std::string("state_file_read_") + f.name;
    benchmark::RegisterBenchmark((toggle + "/plugin").c_str(), sizedTogglePlugin, f.bytes);
    benchmark::RegisterBenchmark((toggle + "/baseline").c_str(), sizedToggleBaseline, f.bytes);
    benchmark::RegisterBenchmark((read + "/plugin").c_str(), sizedReadPlugin, f.bytes);
    benchmark::RegisterBenchmark((read + "/baseline").c_str(), sizedReadBaseline, f.bytes);
  }

  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  std::filesystem::current_path(folder.parent_path());
  std::filesystem::remove_all(folder);
  benchmark::Shutdown();
  return 0;
}
