// Loading and unloading the plug-in again and again in one process, as a game that reloads its
// scripts does: how much memory each cycle leaves behind, and how long a load takes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/game.h"
#include "bench/host_platform.h"
#include "bench/plugin_loader.h"
#include "bench/scenario.h"
#include "bench/world.h"

namespace sim {

int measureLoadCycles(const std::string& pluginPath, int cycles) {
  namespace fs = std::filesystem;
  const fs::path saved = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("bench-cycles-" + std::to_string(std::rand()));
  fs::create_directories(folder);
  if (const World* world = worldOfPlugin(pluginPath))
    for (const char* installed : world->installFolders) fs::create_directories(folder / installed);
  fs::current_path(folder);
  {
    ScopedGame game;
    auto cycle = [&](std::vector<double>* loadMicroseconds) {
      const auto start = std::chrono::steady_clock::now();
      // No frame runs, so the imports stay unhooked: the time is the load's alone, the same
      // for a library that imports none of the hooked functions (the least DLL), whose
      // hooking would print a complaint for each of them inside the timed load.
      LoadedPlugin plugin = loadPlugin(pluginPath.c_str(), ImportHooks::none);
      const auto loaded = std::chrono::steady_clock::now();
      unloadPlugin(plugin);
      game->hostEvents.clear();  // the host's own record is not the plug-in's to answer for
      if (loadMicroseconds != nullptr)
        loadMicroseconds->push_back(std::chrono::duration<double, std::micro>(loaded - start).count());
    };
    // The first cycles settle the loader's and the runtime's own caches.
    for (int i = 0; i < 5; ++i) cycle(nullptr);
    std::vector<double> loads;
    loads.reserve(static_cast<std::size_t>(cycles));
    const std::uint64_t before = processMemoryBytes();
    for (int i = 0; i < cycles; ++i) cycle(&loads);
    const std::uint64_t after = processMemoryBytes();
    std::sort(loads.begin(), loads.end());
    const double growthKiB = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0 / cycles;
    std::printf("%d load-unload cycles: memory grew by %.1f KiB per cycle; a load took %.0f us (median)\n",
                cycles, growthKiB, loads[loads.size() / 2]);
  }
  fs::current_path(saved);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}

}  // namespace sim
