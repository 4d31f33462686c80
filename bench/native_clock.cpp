// The native build's GetTickCount: the simulated millisecond clock.
#include "interface/windows_api.h"
#include "bench/game.h"

DWORD GetTickCount() {
  sim::Game& g = sim::game();
  const DWORD now = g.tickMs.load(std::memory_order_relaxed);
  // A test's probe acts at this very moment, for instance a message arriving in the window
  // between the key test's look at its entry and its clear. It is disarmed while it runs.
  if (g.onTickRead) {
    std::function<void()> probe = std::move(g.onTickRead);
    g.onTickRead = nullptr;
    probe();
  }
  return now;
}
