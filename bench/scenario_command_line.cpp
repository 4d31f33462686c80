// The runner's and the stand-in game's command lines: the options they share, the runner's
// own (the plug-in, the game folder, the converter, load cycles), and the usage each prints.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/catalogue.h"
#include "bench/recording_scenario.h"
#include "bench/scenario.h"
#include "bench/world.h"

namespace sim {

namespace {

// Reads the command lines of two programs into ScenarioOptions and starts what they ask for. Both
// loops offer each argument to sharedOption first, which may move the loop's index past a value,
// and only what it does not know reaches the program's own options. scenarioMain then converts a
// recording, measures load cycles or plays its scenarios one after another, while gameMain plays
// exactly one. Results go to stdout and complaints to stderr, and a mistake in the arguments ends
// either program with status 2.
constexpr const char* runnerUsage =
    "usage: %s --plugin PATH [--world NAME|none] [--game-folder DIR] [--keep] [--slots] [--host]\n"
    "       [--natives FILE]... [--unknown answer0|refuse] [--wait-budget-ms N] [--call-budget N]\n"
    "       [--strict-answers] SCENARIO...\n"
    "       %s [--world NAME|none] [--natives FILE]... --from-recording RECORDING [--module NAME]\n";

// The options the runner and the stand-in game share. Returns 1 when `argv[i]` (and what it
// takes) was one of them, 0 when it is none, -1 when it is wrong, with the reason said.
int sharedOption(int argc, char** argv, int& i, ScenarioOptions& options) {
  // Copied before i moves on: below, argv[i] is the value once ++i has run, while arg still names
  // the option for the messages.
  const std::string arg = argv[i];
  if (arg == "--slots") options.slots = true;
  else if (arg == "--host") options.host = true;
  else if (arg == "--natives" && i + 1 < argc) {
    std::string error;
    // The file is loaded as soon as it is read, so several --natives load in the order given, and
    // an option that needs the catalogue has to come after them.
    options.natives.push_back(argv[++i]);
    if (!loadCatalogue(options.natives.back(), error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      return -1;
    }
  } else if (arg == "--unknown" && i + 1 < argc) {
    const std::string policy = argv[++i];
    if (policy != "answer0" && policy != "refuse") {
      std::fprintf(stderr, "%s: --unknown takes answer0 or refuse, not %s\n", argv[0], policy.c_str());
      return -1;
    }
    // Assigned both ways, so the last --unknown wins: answer0 after refuse turns refusing off
    // again.
    options.refuseUnknown = policy == "refuse";
  } else if (arg == "--strict-answers") {
    options.strictAnswers = true;
  } else if (arg == "--world" && i + 1 < argc) {
    options.world = argv[++i];
    // The name is looked up at once, so worlds must be registered before the arguments are read.
    // "none" passes without a lookup, and code after the loop may rely on any other name being
    // found.
    if (options.world != "none" && worldNamed(options.world) == nullptr) {
      // With worlds a and b registered the message offers "a, b or none"; with no world registered
      // it offers just "none".
      const std::string names = worldNames();
      std::fprintf(stderr, "%s: --world takes %s%snone, not %s\n", argv[0], names.c_str(), names.empty() ? "" : " or ",
                   options.world.c_str());
      return -1;
    }
  } else if ((arg == "--wait-budget-ms" || arg == "--call-budget") && i + 1 < argc) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(argv[++i], &end, 10);
    // end == argv[i] means no digits were read, and a character left at end refuses words such as
    // "12x". The upper limit, 24 hours in milliseconds, holds for the wait budget only and keeps
    // the cast to 32 bits below exact.
    if (end == argv[i] || *end != '\0' || value == 0 || (arg == "--wait-budget-ms" && value > 86400000)) {
      std::fprintf(stderr, "%s: %s takes a number from 1 on, not %s\n", argv[0], arg.c_str(), argv[i]);
      return -1;
    }
    if (arg == "--call-budget") options.callBudget = value;
    else options.waitBudgetMs = static_cast<std::uint32_t>(value);
  } else {
    // An option whose value is missing also ends here, because its branch tests i + 1 < argc. i
    // has not moved, so the caller can still try the word as one of its own options.
    return 0;
  }
  // i stands on the last word taken, and the caller's ++i goes on to the next one.
  return 1;
}

}  // namespace

// Returns the exit status. --help and --catalogue-rows act inside the loop, so options after them
// are not read. The other modes wait until all arguments are known and are tried in a fixed order:
// a recording, then load cycles, then scenarios.
int scenarioMain(int argc, char** argv) {
  namespace fs = std::filesystem;
  ScenarioOptions options;
  std::vector<std::string> scenarios;
  // 0 means the option was not given. The value read is raised to at least 1, so "--load-cycles 0"
  // still runs one cycle and cannot be taken for a missing option.
  int loadCycles = 0;  // instead of scenarios, when given
  // An empty recordingPath means no conversion was asked for; moduleName stays empty unless
  // --module names one.
  std::string recordingPath, moduleName;  // the converter from a recording, instead of scenarios
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Any result but 0 means the argument is dealt with; a negative one has already printed its
    // reason, so only the status is left to return.
    if (const int shared = sharedOption(argc, argv, i, options); shared != 0) {
      if (shared < 0) return 2;
    } else if (arg == "--plugin" && i + 1 < argc) options.pluginPath = argv[++i];
    else if (arg == "--game-folder" && i + 1 < argc) options.gameFolder = argv[++i];
    else if (arg == "--keep") options.keepGameFolder = true;
    else if (arg == "--load-cycles" && i + 1 < argc) loadCycles = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--catalogue-rows") {
      // The converter: the compiled rows for the functions named after it, from --natives.
      std::vector<std::string> names(argv + i + 1, argv + argc);
      // The names take every word up to the end of the command line, which is why this branch
      // returns in both cases and leaves i alone.
      std::string rows, error;
      // The order of the tests matters: back() needs a list that is not empty, and the converter
      // runs only once there is a name and a file. If an earlier test fails, error is still empty
      // and the message explains the usage instead. With several --natives the last file is the
      // one converted.
      if (names.empty() || options.natives.empty() || !convertCatalogueRows(options.natives.back(), names, rows, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0],
                     error.empty() ? "--catalogue-rows comes after --natives FILE and takes NAMESPACE::NAME..." : error.c_str());
        return 2;
      }
      std::fputs(rows.c_str(), stdout);
      return 0;
    } else if (arg == "--from-recording" && i + 1 < argc) {
      recordingPath = argv[++i];
    } else if (arg == "--module" && i + 1 < argc) {
      moduleName = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      // runnerUsage holds two %s, one for each form of the command, so every print of it must pass
      // the program's name twice.
      std::printf(runnerUsage, argv[0], argv[0]);
      // The text is a printf format whose single %s takes the registered worlds, so a percent sign
      // added to it has to be doubled. The string worldNames returns lives until the call ends,
      // which keeps its c_str() valid.
      std::printf("  Plays each scenario file against the plug-in and prints its trace. The steps: the guide,\n"
                  "  share/doc/quorvantellisade-bench/bench.md in the bench package.\n"
                  "  --plugin PATH      the plug-in to load (required)\n"
                  "  --world NAME|none  the world to play in (%s): a model of the game, with steps of\n"
                  "                     its own, that a plug-in's tests add; by default the world of the\n"
                  "                     plug-in loaded, if one is registered for it, else none\n"
                  "  --game-folder DIR  play in DIR instead of a fresh temporary folder\n"
                  "  --keep             keep the temporary folder\n"
                  "  --slots            add every call's 64-bit argument slots (pointers as such) and result slot\n"
                  "  --host             add the host events (waits, registrations, entry calls) and name each file\n"
                  "                     call the plug-in does not import\n"
                  "  --natives FILE     add the functions of a database file in the public JSON form to the\n"
                  "                     catalogue: named NAMESPACE::NAME, arguments decoded, slot counts checked\n"
                  "  --unknown answer0  a function nobody knows answers 0 (the default); refuse: it is a breach\n"
                  "  --wait-budget-ms N a script resumed longer than N ms without scriptWait is a breach\n"
                  "                     (default 60000)\n"
                  "  --call-budget N    so is one that makes more than N game calls without it (default 100000)\n"
                  "  --strict-answers   an answer that never matched a call fails the run (they are listed anyway)\n"
                  "  --load-cycles N    instead of scenarios: load and unload the plug-in N times and print\n"
                  "                     the memory each cycle leaves behind and the median load time\n"
                  "  --from-recording RECORDING [--module NAME]\n"
                  "                     instead of scenarios: print the scenario that replays the plug-in module\n"
                  "                     NAME (by default the only one) of a recording the recording\n"
                  "                     ScriptHookRDR2.dll made in the game; play it as any scenario\n"
                  "  --natives FILE --catalogue-rows NAMESPACE::NAME...\n"
                  "                     instead of scenarios: print the compiled catalogue rows of those functions\n"
                  "  Exit status: 0 every expectation held, 1 one failed, 2 a scenario could not be played (a\n"
                  "  mistake, or a plug-in that cannot be loaded), 3 the plug-in broke the host's call protocol,\n"
                  "  128 and a signal's number: the run crashed (the trace's last line before \"# FAILED\" says how).\n",
                  worldNames().empty() ? "none registered" : worldNames().c_str());
      return 0;
    } else if (arg.starts_with("--")) {
      // Reached by an unknown option and by a known one that is the last word and lacks its value.
      // A word that does not start with two dashes and matched nothing above is taken as a
      // scenario's path.
      std::fprintf(stderr, "%s: unknown option %s, or it lacks its value\n", argv[0], arg.c_str());
      std::fprintf(stderr, runnerUsage, argv[0], argv[0]);
      return 2;
    } else scenarios.push_back(arg);
  }
  // Comes before the check for --plugin, because a conversion needs no plug-in.
  if (!recordingPath.empty()) {
    // The world named, if any, names its functions' pointer arguments for the converter.
    if (!options.world.empty() && options.world != "none") useWorld(worldNamed(options.world));
    std::string scenario, error;
    // A scenario given as well stops the test before the converter runs; error is then empty,
    // which selects the message about it.
    if (!scenarios.empty() || !scenarioOfRecording(recordingPath, moduleName, scenario, error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0],
                   error.empty() ? "--from-recording takes no scenario: it prints one" : error.c_str());
      return 2;
    }
    std::fputs(scenario.c_str(), stdout);
    return 0;
  }
  // Load cycles need no scenario, but both they and scenarios need a plug-in. When both are
  // missing, the message names the plug-in.
  if ((scenarios.empty() && loadCycles == 0) || options.pluginPath.empty()) {
    std::fprintf(stderr, runnerUsage, argv[0], argv[0]);
    std::fprintf(stderr, "%s\n", options.pluginPath.empty() ? "--plugin PATH is required: the plug-in the scenarios play"
                                                            : "plays scenario files against the plug-in and prints their traces (--help lists the options)");
    return 2;
  }
  // The plug-in and the scenarios are named from where the runner was started, before it
  // enters a game folder (or the load cycles' folder); so is the game folder, which each
  // scenario enters from there. (It stays as given: "." for a folder whose name the ANSI code
  // page cannot spell.)
  std::error_code ignored;
  options.pluginPath = fs::absolute(options.pluginPath, ignored).string();
  // Scenarios given along with --load-cycles are not played.
  if (loadCycles > 0) return measureLoadCycles(options.pluginPath, loadCycles);
  // The highest status of all scenarios becomes the exit status, and a failure does not stop the
  // later ones: 0, 3 and 1 give 3.
  int worst = 0;
  for (const std::string& s : scenarios) {
    // The path is made absolute on each turn of the loop, so playScenario has to leave the working
    // directory as it found it, or a later relative path would resolve elsewhere.
    int status = playScenario(fs::absolute(s, ignored).string(), options, stdout);
    if (status > worst) worst = status;
  }
  return worst;
}

// Starts from a copy of inGame, so the command line only changes what it names and the caller's
// options stay as they were. No plug-in path is asked for.
int gameMain(int argc, char** argv, const ScenarioOptions& inGame) {
  ScenarioOptions options = inGame;
  // Empty means not given yet. The option's branch tests this, so a second --scenario is a mistake
  // and does not replace the first.
  std::string scenario;
  const char* usage =
      "usage: %s [--slots] [--host] [--natives FILE]... [--unknown answer0|refuse] [--world NAME|none]\n"
      "       [--wait-budget-ms N] [--call-budget N] [--strict-answers] --scenario PATH\n";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (const int shared = sharedOption(argc, argv, i, options); shared != 0) {
      if (shared < 0) return 2;
    } else if (arg == "--scenario" && i + 1 < argc && scenario.empty()) scenario = argv[++i];
    else if (arg == "--help" || arg == "-h") {
      std::printf(usage, argv[0]);
      std::printf("  The stand-in game: whatever plug-ins its loader (dinput8.dll beside it) loaded at\n"
                  "  start-up play the scenario PATH (relative to the working directory, or absolute)\n"
                  "  in the working directory; no load step is needed. --slots, --host, --natives, --unknown,\n"
                  "  --world, --wait-budget-ms, --call-budget and --strict-answers as the runner's (the world by default: that of a plug-in in the\n"
                  "  game's folder, scripts\\ or plugins\\). Exit status: 0 every expectation held, 1 one failed, 2 the scenario\n"
                  "  could not be played, 3 a plug-in broke the host's call protocol, 128 and a\n"
                  "  signal's number a crash.\n");
      return 0;
    } else {
      // A --scenario gets here when it has no path after it or is the second one. Everything else,
      // a bare word included, is called an unknown option.
      std::fprintf(stderr, "%s: %s\n", argv[0],
                   arg == "--scenario" ? "--scenario takes one PATH" : ("unknown option " + arg).c_str());
      std::fprintf(stderr, usage, argv[0]);
      return 2;
    }
  }
  if (scenario.empty()) {
    std::fprintf(stderr, usage, argv[0]);
    return 2;
  }
  // The path goes on as given, so a relative one is read from the working directory, which is also
  // where the scenario plays.
  return playScenario(scenario, options, stdout);
}

}  // namespace sim
