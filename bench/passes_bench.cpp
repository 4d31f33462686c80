// The per-frame benchmarks: every case's plug-in side and baseline timed one after the other
// in the same run, with heap allocations counted, and a mode that runs one side a given
// number of times for callgrind to count its instructions.
//
//   quorvantellisade-bench [benchmark flags]     the time table, tab-separated, last
//   quorvantellisade-bench --list                the case names
//   quorvantellisade-bench --instructions CASE plugin|baseline N
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "bench/bench_cases.h"
#include "bench/counting_allocator.h"
#include "holster/controller.h"
#include "state/number_file.h"

namespace {

using Side = void (*)();

Side sideOf(const BenchCase& c, const std::string& side) {
  return side == "plugin" ? c.plugin : c.baseline;
}

// The two sides of every case must make the same host calls, or the ratio means nothing.
bool sidesAgree() {
  bool agree = true;
  for (const BenchCase& c : benchCases()) {
    NullGameMarks marks[2];
    for (int s = 0; s < 2; ++s) {
      c.setUp();
      resetNullGameMarks();
      (s == 0 ? c.plugin : c.baseline)();
      marks[s] = nullGameMarks();
    }
    if (marks[0].calls != marks[1].calls || marks[0].trail != marks[1].trail) {
      std::fprintf(stderr, "%s: the plug-in made %llu host calls, the baseline %llu, or others\n",
                   c.name, static_cast<unsigned long long>(marks[0].calls),
                   static_cast<unsigned long long>(marks[1].calls));
      agree = false;
    }
  }
  return agree;
}

void runSide(benchmark::State& state, const BenchCase* c, Side side) {
  c->setUp();
  side();  // the first run may touch cold code and data
  const std::uint64_t before = heapAllocations();
  for (auto _ : state) side();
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
const SizedFile sizedFiles[] = {{"1KB", 1 << 10}, {"1MB", 1 << 20}, {"10MB", 10 << 20}};
constexpr const char* sizedPath = "Quorvantellisade/sized.dat";

void makeSizedFile(std::size_t bytes) {
  std::string text = "0\r\n";
  for (int i = 0; text.size() < bytes; ++i) text += "filler line " + std::to_string(i) + "\r\n";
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

// Keeps every run's time and allocations, and prints the joined table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions, only the median stands for the case.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
      const std::string& name = run.run_name.function_name;  // "<case>/plugin" or "/baseline"
      const std::string caseName = name.substr(0, name.rfind('/'));
      if (!results_.contains(caseName)) order_.push_back(caseName);
      Result& r = results_[caseName];
      if (name.ends_with("/plugin")) {
        r.pluginNs = run.GetAdjustedRealTime();
        auto it = run.counters.find("allocs");
        r.allocations = it == run.counters.end() ? 0 : it->second.value;
      } else {
        r.baselineNs = run.GetAdjustedRealTime();
      }
    }
  }
  void printTable() const {
    std::printf("\ncase\tplugin_ns\tbaseline_ns\ttime_ratio\tallocs_per_pass\n");
    for (const std::string& name : order_) {
      const Result& r = results_.at(name);
      std::printf("%s\t%.2f\t%.2f\t%.3f\t%g\n", name.c_str(), r.pluginNs, r.baselineNs,
                  r.pluginNs / r.baselineNs, r.allocations);
    }
  }

 private:
  struct Result {
    double pluginNs = 0, baselineNs = 0, allocations = 0;
  };
  std::map<std::string, Result> results_;
  std::vector<std::string> order_;
};

}  // namespace

// Callgrind counts only inside this function (--toggle-collect=measuredPasses).
extern "C" __attribute__((noinline)) void measuredPasses(Side side, long iterations) {
  for (long i = 0; i < iterations; ++i) side();
}

int main(int argc, char** argv) {
  if (!sidesAgree()) return 1;
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const BenchCase& c : benchCases()) std::printf("%s\n", c.name);
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "--instructions") == 0) {
    for (const BenchCase& c : benchCases()) {
      if (c.name != std::string(argv[2])) continue;
      c.setUp();
      Side side = sideOf(c, argv[3]);
      for (int i = 0; i < 16; ++i) side();
      measuredPasses(side, std::atol(argv[4]));
      return 0;
    }
    std::fprintf(stderr, "no case %s\n", argv[2]);
    return 2;
  }

  for (const BenchCase& c : benchCases()) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/plugin").c_str(), runSide, &c, c.plugin);
    benchmark::RegisterBenchmark((std::string(c.name) + "/baseline").c_str(), runSide, &c, c.baseline);
  }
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
