// The scenario interpreter and its readable trace.
#include "sim/scenario.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "sim/file_faults.h"
#include "sim/game.h"
#include "sim/host_platform.h"
#include "sim/jenkins_hash.h"
#include "sim/plugin_loader.h"

namespace sim {

namespace {

namespace fs = std::filesystem;

// Plays a scenario, a text file of steps, against a simulated game with the plug-in loaded, and
// prints a trace of what came of it. playScenario makes a game folder the current directory,
// splits each line into words and hands them to Player::run, which changes the game, the files or
// the plug-in. While frames run, callbacks collect game calls, error lines, faults and state-file
// changes in Player::notes, and reportFrame prints them once per frame. A failed expectation is
// counted and play goes on; a line that cannot be read or run ends the scenario.
constexpr const char* stateFile = "Quorvantellisade/Quorvantellisade.dat";

// Short names for the holster pieces, for readable scenarios.
struct Alias {
  const char* name;
  std::uint32_t drawable;
};
const Alias aliases[] = {
    {"belt", 0x527BDCF0},
    {"cup", 0x2A7EF979},
    {"front_cup", jenkinsHash("player_zero_holster_front_cup_000")},
};

// Tries the aliases first, then a 0x number, and hashes any other text as an asset name: "cup"
// gives 0x2A7EF979, "0x10" gives 16.
std::uint32_t assetHash(const std::string& asset) {
  for (const Alias& a : aliases)
    if (asset == a.name) return a.drawable;
  if (asset.starts_with("0x")) return static_cast<std::uint32_t>(std::strtoul(asset.c_str(), nullptr, 16));
  return jenkinsHash(asset);
}

std::string escaped(const std::string& bytes) {
  std::string out = "\"";
  // Unsigned, because a signed char above 0x7F would be widened to a negative int and print as
  // FFFFFF.. instead of two hex digits.
  for (unsigned char c : bytes) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Splits a step into words; a double-quoted word is unescaped.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // A '#' starts a comment only where a word could begin; inside a word it is kept, so a#b is
    // one word.
    if (line[i] == '#') break;
    std::string word;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
      words.push_back(word);
      continue;
    }
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] != '\\' || i + 1 >= line.size()) {
        word += line[i];
        continue;
      }
      char e = line[++i];
      if (e == 'r') word += '\r';
      else if (e == 'n') word += '\n';
      else if (e == 't') word += '\t';
      else if (e == 'x' && i + 2 < line.size()) {
        // Here i stands on the 'x', with the two digits at i + 1 and i + 2. After the step of 2 it
        // stands on the last digit, and the loop's own ++i moves past it: \x41 adds one 'A'.
        word += static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else word += e;
    }
    if (i >= line.size()) return false;  // unterminated text
    ++i;
    // Pushed even when empty, so "" counts as a word; the steps are told apart by their word count
    // as well as by name.
    words.push_back(word);
  }
  return true;
}

// Empty when the file cannot be opened, which callers keep apart from an empty string for an empty
// file: the trace shows the first as (missing) and the second as "".
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file call that is to fail, or before which the state file is to vanish.
struct ScheduledFault {
  FileCall call;
  long long remaining;  // the how-manieth call of its kind from now on
  bool vanish;
};

// The share modes another program can hold a file with.
struct ShareMode {
  const char* name;
  bool read, write, remove;
};
const ShareMode shareModes[] = {
    {"none", false, false, false},
    {"read", true, false, false},
    {"read-write", true, true, false},
    {"read-write-delete", true, true, true},
};

// The state of one scenario's run. The callbacks set by newGame and installFaults capture `this`,
// so a Player must stay where it is once they are set.
struct Player {
  const ScenarioOptions& options;
  std::FILE* trace;
  std::optional<ScopedGame> game;
  LoadedPlugin plugin;
  std::string errorFile;
  // Bytes of the raw error file already taken, counted before any CR is dropped.
  std::size_t errorsTaken = 0;
  int errorLines = 0;
  // The state file as last shown in the trace or set by a step; empty means missing. noteChanges
  // reports only what differs from it.
  std::optional<std::string> lastState;
  int failures = 0;
  std::vector<ScheduledFault> faults;
  std::vector<std::string> notes;  // the frame's lines so far, in the order things happened
  // Declared after faults and notes, which its callback uses, so that it is destroyed before them.
  std::optional<ScopedFileFaults> faultHook;

  void installFaults() {
    faultHook.emplace([this](FileCall call, const std::string&) {
      for (auto f = faults.begin(); f != faults.end(); ++f) {
        // Only calls of the entry's own kind count it down. With remaining at 2, the first such
        // call takes it to 1 and passes; the second takes it to 0 and the fault strikes.
        if (f->call != call || --f->remaining > 0) continue;
        // Copied out first, since erasing the entry makes f invalid.
        const bool vanish = f->vanish;
        faults.erase(f);
        notes.push_back(std::string("  ") + (vanish ? "the state file vanishes before " : "fails: ") +
                        fileCallName(call));
        if (!vanish) return true;
        // A file held without delete sharing could refuse the removal, so the holds go first. The
        // call itself then goes ahead and meets the missing file.
        releaseAllFiles();
        std::error_code ignored;
        fs::remove(stateFile, ignored);
        return false;
      }
      return false;
    });
  }

  void say(const std::string& text) { std::fprintf(trace, "%s\n", text.c_str()); }

  std::string takeErrors() {
    std::string all = readFile(errorFile).value_or("");
    // substr throws when its start lies past the end, so a file shorter than what was already
    // taken gives no new text.
    std::string fresh = errorsTaken < all.size() ? all.substr(errorsTaken) : std::string();
    errorsTaken = all.size();
    std::string text;
    // Turns CR LF into LF so that the trace is the same on each platform; a lone CR stays.
    for (std::size_t i = 0; i < fresh.size(); ++i)
      if (!(fresh[i] == '\r' && i + 1 < fresh.size() && fresh[i + 1] == '\n')) text += fresh[i];
    return text;
  }

  // Error lines and a changed state file since the last look, into the frame's lines: looked
  // for before every game call and at the end of the frame, so each shows between the calls
  // it came between.
  void noteChanges() {
    std::istringstream errors(takeErrors());
    for (std::string line; std::getline(errors, line); ++errorLines) notes.push_back("  stderr: " + line);
    std::optional<std::string> state = readFile(stateFile);
    // Compares presence as well as bytes, so a file that disappears is reported just like one that
    // is rewritten.
    if (state != lastState) {
      notes.push_back(std::string("  file ") + stateFile + " = " +
                      (state ? escaped(*state) : std::string("(missing)")));
      lastState = state;
    }
  }

  // A fresh simulated game, whose calls and changes go into the frame's lines as they happen.
  void newGame() {
    // Ends the old game before the next one starts. A Game& taken before this call must not be
    // used after it; run's own `g` is left alone once restart has called here.
    game.reset();
    game.emplace();
    (*game)->onCallBegin = [this] { noteChanges(); };
    (*game)->onCall = [this](const GameCall& call) { notes.push_back("  " + describe(call)); };
  }

  // Prints a frame's calls, error lines, faults and state-file changes, in the order they
  // happened, under its number.
  void reportFrame() {
    noteChanges();
    // A frame in which nothing happened prints nothing, not even its number. Lines noted between
    // frames, such as those from a load, wait here for the next report.
    if (notes.empty()) return;
    say("frame " + std::to_string((*game)->frame));
    for (const std::string& l : notes) say(l);
    notes.clear();
  }

  void load() {
    if (plugin.library != nullptr) return;
    plugin = loadPlugin(options.pluginPath.c_str());
  }
  void unload() { unloadPlugin(plugin); }

  // Records a failure without stopping; the caller decides whether the scenario goes on.
  void fail(int lineNumber, const std::string& why) {
    say("  FAILED at line " + std::to_string(lineNumber) + ": " + why);
    ++failures;
  }

  // Carries out one step. False means an unknown name or a wrong number of words, which ends the
  // scenario; a step that was understood but failed goes through fail and still returns true.
  bool run(int lineNumber, const std::vector<std::string>& w) {
    Game& g = **game;
    const std::string& step = w[0];
    // Base 0 lets the prefix choose: "0x10" is 16, "010" is octal 8, and a word that is no number
    // gives 0.
    auto number = [&](std::size_t i) { return std::strtoll(w.at(i).c_str(), nullptr, 0); };
    if (step == "write" && w.size() == 3) {
      fs::path p(w[1]);
      if (p.has_parent_path()) fs::create_directories(p.parent_path());
      std::ofstream(w[1], std::ios::binary) << w[2];
      // The scenario's own write is no news: without this the next noteChanges would report it as
      // a change made during the frame.
      if (w[1] == stateFile) lastState = w[2];
    } else if (step == "delete" && w.size() == 2) {
      std::error_code ignored;
      fs::remove(w[1], ignored);
      if (w[1] == stateFile) lastState.reset();
    } else if ((step == "readonly" || step == "writable") && w.size() == 2) {
      if (!setUnwritable(w[1], step == "readonly")) say("  (the platform cannot make it read-only)");
    } else if (step == "load" && w.size() == 1) {
      load();
    } else if (step == "unload" && w.size() == 1) {
      unload();
    } else if (step == "restart" && w.size() == 1) {
      // The plug-in is unloaded while the game it ran in still exists, and loaded again only when
      // the new one is in place.
      unload();
      newGame();
      load();
    } else if (step == "frames" && w.size() == 2) {
      // One frame at a time, so that each gets its own report under its own number.
      for (long long i = 0; i < number(1); ++i) {
        runFrames(1);
        reportFrame();
      }
    } else if (step == "ms" && w.size() == 2) {
      g.tickMs += static_cast<std::uint32_t>(number(1));
    } else if (step == "clock" && w.size() == 2) {
      g.gameClock = static_cast<std::int32_t>(number(1));
    } else if (step == "clock-step" && w.size() == 2) {
      g.gameClockStep = static_cast<std::int32_t>(number(1));
    } else if (step == "release" && w.size() == 2) {
      keyUp(static_cast<DWORD>(number(1)));
    } else if (step == "press" && w.size() == 2) {
      keyDown(static_cast<DWORD>(number(1)));
    } else if (step == "player" && w.size() == 2) {
      g.player = static_cast<std::int32_t>(number(1));
    } else if (step == "wear" && (w.size() == 2 || w.size() == 3)) {
      wear(g.player, assetHash(w[1]), w.size() == 3 ? w[2] : "");
    } else if (step == "takeoff" && w.size() == 2) {
      std::erase_if(worn(g.player), [&](const Piece& p) { return p.drawable == assetHash(w[1]); });
    } else if (step == "echo") {
      std::string text;
      for (std::size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
      say("# " + text);
    } else if (step == "hold" && w.size() == 3) {
      const ShareMode* mode = nullptr;
      for (const ShareMode& m : shareModes)
        if (w[2] == m.name) mode = &m;
      if (mode == nullptr) {
        fail(lineNumber, "share mode is none, read, read-write or read-write-delete, not " + w[2]);
      } else if (!holdFile(w[1], mode->read, mode->write, mode->remove)) {
        fail(lineNumber, "cannot hold " + w[1]);
      }
    } else if (step == "unhold" && w.size() == 2) {
      releaseFile(w[1]);
    } else if ((step == "fault" || step == "vanish") && (w.size() == 2 || w.size() == 3)) {
      FileCall call;
      // Without a number the very next call is meant; 3 lets two calls pass and strikes the third.
      const long long nth = w.size() == 3 ? number(2) : 1;
      if (!fileCallNamed(w[1], call)) fail(lineNumber, "no file call named " + w[1]);
      else if (nth < 1) fail(lineNumber, "the call's number counts from 1");
      else faults.push_back({call, nth, step == "vanish"});
    } else if (step == "rename" && w.size() == 3) {
      say(renameFile(w[1], w[2]) ? "  renamed" : "  rename refused");
      // Read back rather than assumed, since the rename may have been refused, or have moved the
      // state file away or another file into its place.
      if (w[1] == stateFile || w[2] == stateFile) lastState = readFile(stateFile);
    } else if (step == "toggle-forever" && w.size() == 2) {
      // For the kill tests: toggles on every other frame until the process is killed.
      for (;;) {
        keyUp(static_cast<DWORD>(number(1)));
        runFrames(2);
        g.calls.clear();  // the record of calls would grow without end
        g.hostEvents.clear();
      }
    } else if (step == "expect" && w.size() >= 2) {
      expect(lineNumber, w);
    } else {
      return false;
    }
    return true;
  }

  void expect(int lineNumber, const std::vector<std::string>& w) {
    Game& g = **game;
    const std::string& what = w[1];
    // Each named piece is checked by itself, so "expect bare belt cup" with only the belt worn
    // fails once, for the belt.
    if (what == "worn" || what == "bare") {
      for (std::size_t i = 2; i < w.size(); ++i)
        if (wears(g.player, assetHash(w[i])) != (what == "worn"))
          fail(lineNumber, w[i] + (what == "worn" ? " is not worn" : " is worn"));
    } else if (what == "file" && w.size() == 4) {
      // A missing file equals no text at all, so expecting "" passes only for a file that exists
      // and is empty.
      std::optional<std::string> bytes = readFile(w[2]);
      if (bytes != w[3])
        fail(lineNumber, w[2] + " holds " + (bytes ? escaped(*bytes) : std::string("nothing")));
    } else if (what == "missing" && w.size() == 3) {
      if (fs::exists(w[2])) fail(lineNumber, w[2] + " exists");
    } else if (what == "open-files" && w.size() == 3) {
      if (openFileCount() != std::atoi(w[2].c_str()))
        fail(lineNumber, "the plug-in has " + std::to_string(openFileCount()) + " files open");
    } else if (what == "whole-error-lines" && w.size() == 2) {
      if (brokenErrorWrites() != 0)
        fail(lineNumber, std::to_string(brokenErrorWrites()) + " error writes were not one whole line");
    } else if (what == "errors" && w.size() == 3) {
      if (errorLines != std::atoi(w[2].c_str()))
        fail(lineNumber, std::to_string(errorLines) + " error lines");
      // Starts the count anew whether or not it matched, so each such expectation covers the lines
      // noted since the previous one.
      errorLines = 0;
    } else {
      fail(lineNumber, "unknown expectation");
    }
  }
};

std::string freshGameFolder() {
  static int counter = 0;
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path candidate = base / ("quorvantellisade-game-" + std::to_string(std::rand()) + "-" +
                                 std::to_string(++counter));
    std::error_code error;
    // False for a folder that already exists, so a name taken by another run is passed over and
    // the counter gives the next one.
    if (fs::create_directory(candidate, error)) return candidate.string();
  }
}

}  // namespace

// Returns 0 when every expectation held, 1 when some step failed, and 2 when the scenario could
// not be read or a line not understood.
int playScenario(const std::string& scenarioPath, const ScenarioOptions& options,
                 std::FILE* trace) {
  // Opened before the current directory changes, so a relative scenario path is still taken from
  // the caller's folder.
  std::ifstream in(scenarioPath);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", scenarioPath.c_str());
    return 2;
  }
  const fs::path saved = fs::current_path();
  const std::string folder = options.gameFolder.empty() ? freshGameFolder() : options.gameFolder;
  fs::create_directories(folder);
  fs::current_path(folder);
  fs::create_directories("Quorvantellisade");

  // The values follow the order of Player's fields; a field added there needs its place here too.
  Player player{options, trace, std::nullopt, {}, {}, 0, 0, std::nullopt, 0, {}, {}, std::nullopt};
  player.errorFile = (fs::path(folder) / "stderr.txt").string();
  startErrorCapture(player.errorFile);
  player.newGame();
  player.installFaults();
  // A game folder given by the caller may already hold a state file; taking it as the starting
  // point keeps it from being reported as a change.
  player.lastState = readFile(stateFile);
  player.say("# scenario " + fs::path(scenarioPath).filename().string());

  int lineNumber = 0;
  int status = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // getline keeps the CR of a CR LF line where the platform does not translate line ends, and it
    // would become part of the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    if (!splitWords(line, words)) {
      player.fail(lineNumber, "unterminated text");
      status = 2;
      break;
    }
    // Blank and comment lines are not echoed, but they are counted, so reported numbers match the
    // scenario file.
    if (words.empty()) continue;
    player.say("> " + line.substr(line.find_first_not_of(" \t")));
    if (!player.run(lineNumber, words)) {
      player.fail(lineNumber, "unknown step");
      status = 2;
      break;
    }
  }
  // The plug-in goes first, while the game, the fault hook and the error capture it may still use
  // are in place.
  player.unload();
  player.faultHook.reset();
  releaseAllFiles();
  player.game.reset();
  stopErrorCapture();
  // Left before the folder is deleted, as Windows does not remove a process's current directory.
  fs::current_path(saved);
  if (!options.keepGameFolder && options.gameFolder.empty()) {
    std::error_code ignored;
    // A state file left read-only could stop the deletion. Only a folder made here is deleted; one
    // named by the caller always stays.
    setUnwritable((fs::path(folder) / stateFile).string(), false);
    fs::remove_all(folder, ignored);
  }
  // A 2 from a line that could not be run is kept, though fail has counted that line as well.
  if (status == 0 && player.failures > 0) status = 1;
  player.say(status == 0 ? "# passed" : "# FAILED");
  return status;
}

// Options are all read before the first scenario plays, so they apply to every scenario wherever
// they stand on the command line.
int scenarioMain(int argc, char** argv, const char* defaultPluginPath) {
  ScenarioOptions options;
  options.pluginPath = defaultPluginPath;
  std::vector<std::string> scenarios;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Without a path after it, --plugin falls through to the "--" case below and prints the usage.
    if (arg == "--plugin" && i + 1 < argc) options.pluginPath = argv[++i];
    else if (arg == "--game-folder" && i + 1 < argc) options.gameFolder = argv[++i];
    else if (arg == "--keep") options.keepGameFolder = true;
    else if (arg.starts_with("--")) {
      std::fprintf(stderr,
                   "usage: %s [--plugin PATH] [--game-folder DIR] [--keep] SCENARIO...\n", argv[0]);
      return 2;
    } else scenarios.push_back(arg);
  }
  int worst = 0;
  for (const std::string& s : scenarios) {
    int status = playScenario(s, options, stdout);
    // The exit code is the worst result of all: scenarios ending in 0, 2 and 1 give 2.
    if (status > worst) worst = status;
  }
  return worst;
}

}  // namespace sim
