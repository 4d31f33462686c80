// The recorder's cost on the game's thread: N game calls of three arguments (nativeInit, three
// nativePush64, nativeCall) forwarded through its core to a real hook that does nothing, the
// records taken by a writer between batches as its own thread would. callgrind counts inside
// forwardedCalls only (perf/recorder_cost.sh), so the writer's work is left out.
//   quorvantellisade-recorder-cost N
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recorder/recording.h"

namespace {

std::uint64_t result[3];

__attribute__((noinline)) void forwardedCalls(int n) {
  const void* caller = reinterpret_cast<const void*>(&forwardedCalls);
  for (int i = 0; i < n; ++i) {
    rec::nativeInit(0x82368787EA73C0F7);  // ENTITY::GET_ENTITY_HEALTH, no pointer argument
    rec::nativePush64(42);
    rec::nativePush64(static_cast<std::uint64_t>(i));
    rec::nativePush64(1);
    rec::nativeCall(caller);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc == 2 ? std::atoi(argv[1]) : 0;
  if (n <= 0) {
    std::fprintf(stderr, "usage: %s N   forward N game calls through the recorder's core\n", argv[0]);
    return 2;
  }
  rec::Seam seam;
  seam.hook.nativeInit = [](std::uint64_t) {};
  seam.hook.nativePush64 = [](std::uint64_t) {};
  seam.hook.nativeCall = []() -> std::uint64_t* { return result; };
  seam.moduleAt = [](std::uintptr_t, std::uintptr_t& begin, std::uintptr_t& end, char* name, std::size_t size) {
    begin = 0;
    end = ~std::uintptr_t{0};
    std::snprintf(name, size, "Cost.asi");
    return true;
  };
  seam.contextKey = [] { return std::uint64_t{1}; };
  rec::startRecording(seam);
  std::string lines;
  for (int done = 0; done < n; done += 1000) {
    forwardedCalls(n - done < 1000 ? n - done : 1000);
    lines.clear();
    rec::takeLines(lines);
  }
  if (!rec::recording()) {
    std::fprintf(stderr, "%s: the recording stopped: %s\n", argv[0], rec::stopReason().c_str());
    return 1;
  }
  std::printf("%d calls forwarded and recorded\n", n);
  return 0;
}
