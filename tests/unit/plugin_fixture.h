// A test that loads the whole plug-in the way the script hook does: a fresh game folder as
// the working directory (with its INI and state files), a fresh simulated game, the shared
// object loaded and attached, frames run, and everything undone at the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/game.h"
#include "bench/plugin_loader.h"
#include "tests/unit/temp_dir.h"

namespace test {

inline constexpr const char* statePath = "Quorvantellisade/Quorvantellisade.dat";
inline constexpr const char* iniPath = "Quorvantellisade/Quorvantellisade.ini";

inline std::string iniWithKey(int key) {
  return "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=" + std::to_string(key) + "\r\n";
}

struct PluginRun : ::testing::Test {
  TempDir dir;
  std::filesystem::path savedDirectory = std::filesystem::current_path();
  CapturedErrors errors;
  std::optional<sim::ScopedGame> game{std::in_place};
  sim::LoadedPlugin plugin;

  PluginRun() {
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directory("Quorvantellisade");
  }
  ~PluginRun() override {
    unload();
    game.reset();
    std::filesystem::current_path(savedDirectory);
  }

  sim::Game& g() { return sim::game(); }
  void load() { plugin = sim::loadPlugin(PLUGIN_PATH); }
  void unload() { sim::unloadPlugin(plugin); }

  // A game restart: the plug-in unloaded, a new game with nothing worn, the plug-in loaded.
  void restart() {
    unload();
    game.reset();
    game.emplace();
    load();
  }

  std::size_t mark() { return g().calls.size(); }

  // Runs frames until the controller makes its first pass; the number of frames it took.
  int runUntilFirstPass(int limit = 200) {
    for (int frame = 1; frame <= limit; ++frame) {
      std::size_t before = mark();
      sim::runFrames(1);
      for (const sim::GameCall& c : sim::callsSince(before))
        if (c.name() == "playerCharacter") return frame;
    }
    return -1;
  }

  // Starts the plug-in with `state` on line 1 of the state file and runs to its first pass.
  void startWithState(const std::string& stateBytes) {
    writeBytes(statePath, stateBytes);
    load();
    ASSERT_GT(runUntilFirstPass(), 0);
  }

  // Releases the hotkey between frames, then runs the next frame.
  void releaseAndRunFrame(DWORD key) {
    sim::keyUp(key);
    sim::runFrames(1);
  }

  std::optional<std::string> stateFile() { return readBytes(statePath); }

  int count(const std::vector<std::string>& names, const char* name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
};

}  // namespace test
