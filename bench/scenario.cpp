// The scenario interpreter and its readable trace.
#include "bench/scenario.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "bench/catalogue.h"
#include "bench/file_faults.h"
#include "bench/game.h"
#include "bench/host_platform.h"
#include "bench/jenkins_hash.h"
#include "bench/lock.h"
#include "bench/plugin_loader.h"
#include "bench/protocol.h"
#include "bench/scenario_answers.h"
#include "bench/scenario_words.h"
#include "bench/world.h"

namespace sim {

namespace {

namespace fs = std::filesystem;


struct ScenarioPlayer;

// The steps, each with its words after the step's name (a number range), the form a mistake
// shows, and how it plays; the table is after the player, whose functions play them.
struct StepForm {
  const char* name;
  std::size_t minWords, maxWords;  // the words after the step's name
  const char* usage;
  bool needsPlugin;    // refused before `load`
  bool refusedInGame;  // refused in the stand-in game, whose loader owns the plug-ins
  void (ScenarioPlayer::*play)(const std::vector<std::string>& w, const std::vector<bool>& quoted);
};
std::span<const StepForm> genericSteps();

// An expectation, as a step is: its name, its words, the form a mistake shows, and its check.
struct ExpectForm {
  const char* name;
  int words;
  const char* usage;
  void (ScenarioPlayer::*check)(const std::vector<std::string>& w);
};
std::span<const ExpectForm> genericExpectations();

constexpr long long int32Min = INT32_MIN, int32Max = INT32_MAX, uint32Max = UINT32_MAX;

// The most calls a step keeps for `expect call` after it.
constexpr std::size_t keptCalls = 100000;

// A file call that is to fail, or before which a file is to vanish (the followed one when
// `path` is empty).
struct ScheduledFault {
  FileCall call;
  long long remaining;  // the how-manieth call of its kind from now on
  bool vanish;
  std::string path;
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

struct ScenarioPlayer {
  // Everything else starts as its declaration below says.
  ScenarioPlayer(const ScenarioOptions& given, std::FILE* into) : options(given), trace(into) {}
  ScenarioPlayer(const ScenarioPlayer&) = delete;
  ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

  const ScenarioOptions& options;
  std::FILE* trace;
  std::optional<ScopedGame> game;
  LoadedPlugin plugin;
  std::string errorFile;
  std::size_t errorsTaken = 0;
  int errorLines = 0;
  std::optional<std::string> lastState;  // what the followed file held at the last look
  int failures = 0;
  std::vector<ScheduledFault> faults;
  std::vector<std::string> notes;  // the frame's lines so far, in the order things happened
  std::optional<ScopedFileFaults> faultHook;
  // Files the scenario watches besides the followed one, and what each held at the last look.
  std::vector<std::pair<std::string, std::optional<std::string>>> watched;
  std::string loadError;  // why the plug-in could not be loaded, when it could not

  void installFaults() {
    faultHook.emplace([this](FileCall call, const std::string&) {
      // A kill placed at a file call: the trace so far is flushed, then nothing else runs.
      if (killAt > 0 && --killAt == 0) {
        say("  killed before " + std::string(fileCallName(call)));
        std::fflush(trace);
        endProcessNow();
      }
      for (auto f = faults.begin(); f != faults.end(); ++f) {
        if (f->call != call || --f->remaining > 0) continue;
        const bool vanish = f->vanish;
        const std::string path = f->path;
        faults.erase(f);
        // The trace calls the followed file what it is to the plug-in a world models: its state file.
        notes.push_back(std::string("  ") + (!vanish ? "fails: " : path.empty() ? "the state file vanishes before " : path + " vanishes before ") +
                        fileCallName(call));
        if (!vanish) return true;
        releaseAllFiles();
        std::error_code ignored;
        fs::remove(path.empty() ? std::string(followed) : path, ignored);
        return false;
      }
      return false;
    });
  }

  void say(const std::string& text) { std::fprintf(trace, "%s\n", text.c_str()); }

  // The host's other functions as they were called, and the globals a plug-in changed.
  void noteHostLines() {
    Game& g = **game;
    for (std::string& line : g.notices) notes.push_back("  host: " + line);
    g.notices.clear();
    for (const auto& [index, value] : g.globals) {
      auto seen = shownGlobals.find(index);
      if (seen != shownGlobals.end() && seen->second == value) continue;
      shownGlobals[index] = value;
      notes.push_back("  global " + std::to_string(index) + " = " + std::to_string(value));
    }
  }

  // Only what was written since the last look is read, from where that look stopped: the
  // file is looked at before every game call, and reading it whole would make a long run
  // of error lines cost the square of its length.
  std::string takeErrors() {
    std::ifstream in(errorFile, std::ios::binary);
    if (!in) return std::string();
    in.seekg(static_cast<std::streamoff>(errorsTaken));
    std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    errorsTaken += fresh.size();
    return withLfLineEnds(fresh);
  }

  // Error lines and a changed followed file since the last look, into the frame's lines: looked
  // for before every game call and at the end of the frame, so each shows between the calls
  // it came between.
  // `always`: at the end of a frame and of a step. Before a game call the error stream is read
  // only when it has grown, and the followed file only when the plug-in has made a file call
  // since the last look, so that a frame costs what the plug-in does, not a read of every
  // file per call. Watched files, which a plug-in may write by any means, are looked at.
  void noteChanges(bool always = true) {
    std::error_code unknown;
    const auto errorBytes = fs::file_size(errorPath, unknown);
    if (always || unknown || errorBytes != errorsTaken) {
      std::istringstream errors(takeErrors());
      for (std::string line; std::getline(errors, line); ++errorLines) notes.push_back("  stderr: " + line);
    }
    if (game) noteHostLines();
    const std::uint64_t activity = fileActivity();
    const bool stateMayDiffer = always || activity != activitySeen;
    activitySeen = activity;
    std::optional<std::string> state = !followed ? std::nullopt : stateMayDiffer ? readFile(followed) : lastState;
    if (state != lastState) {
      notes.push_back(std::string("  file ") + followed + " = " +
                      (state ? escaped(*state) : std::string("(missing)")));
      lastState = state;
    }
    // A watched file shows with its CR LF line ends as LF, so that one trace holds for a
    // plug-in that writes it in text mode under Windows and natively.
    for (auto& [path, last] : watched) {
      std::optional<std::string> now = readFile(path);
      if (now == last) continue;
      notes.push_back("  file " + path + " = " + (now ? escaped(withLfLineEnds(*now)) : std::string("(missing)")));
      last = std::move(now);
    }
  }

  // A fresh simulated game, whose calls and changes go into the frame's lines as they happen.
  void newGame() {
    // The scenario's answers are its own, not the game's: they carry over to the new game.
    ScriptedAnswers answers;
    if (game) answers = std::move((*game)->scripted);
    {
      // The watchdog looks at no game while one goes and the next comes.
      std::lock_guard<Lock> guard(watchLock);
      watchedGame = nullptr;
    }
    game.reset();
    game.emplace();
    (*game)->scripted = std::move(answers);
    (*game)->waitBudgetMs = options.waitBudgetMs;
    (*game)->callBudget = options.callBudget;
    std::lock_guard<Lock> guard(watchLock);
    watchedGame = &**game;
    (*game)->onCallBegin = [this] { noteChanges(false); };
    (*game)->onCall = [this](const GameCall& call) {
      notes.push_back("  " + describe(call));
      if (!options.slots) return;
      // A pointer slot shows as such, not as its address, which differs from run to run.
      std::string line = "    slots";
      char hex[24];
      const std::string_view kinds = call.function->slots;
      const std::size_t fixed = fixedSlots(kinds);
      for (std::size_t i = 0; i < call.slots.size(); ++i) {
        const char kind = i < fixed ? kinds[i] : 'x';
        // A further argument of a variadic function that points to a text is a pointer too.
        const bool pointer = kind == static_cast<char>(Slot::name) || kind == static_cast<char>(Slot::output) ||
                             kind == static_cast<char>(Slot::pointer) || (i >= fixed && call.texts.count(i) != 0) ||
                             (!call.function->known && isAddress(call.slots[i]));
        std::snprintf(hex, sizeof hex, " %016llX", static_cast<unsigned long long>(call.slots[i]));
        line += pointer ? std::string(" pointer") : std::string(hex);
      }
      std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(call.result));
      notes.push_back(line + (call.slots.empty() ? " none" : "") + ", result " + hex);
    };
    if (options.host) (*game)->onHostEvent = [this](const HostEvent& e) { noteHostEvent(e); };
    (*game)->refuseUnknown = options.refuseUnknown;
  }

  // The host events a mod author may want to see beside the game calls.
  void noteHostEvent(const HostEvent& e) {
    using Kind = HostEvent::Kind;
    const std::string v = std::to_string(e.value);
    switch (e.kind) {
      case Kind::scriptWait: notes.push_back("  host: scriptWait(" + v + ")"); break;
      case Kind::scriptRegister: notes.push_back("  host: scriptRegister"); break;
      case Kind::scriptUnregister: notes.push_back("  host: scriptUnregister"); break;
      case Kind::keyboardHandlerRegister: notes.push_back("  host: keyboardHandlerRegister"); break;
      case Kind::keyboardHandlerUnregister: notes.push_back("  host: keyboardHandlerUnregister"); break;
      case Kind::entry: notes.push_back("  host: DllMain reason " + v); break;
      case Kind::profileRead: notes.push_back("  host: GetPrivateProfileIntA"); break;
      case Kind::nativeInit:
      case Kind::nativePush64:
      case Kind::nativeCall: break;  // the calls show as lines of their own
    }
  }

  // Prints a frame's calls, error lines, faults and state-file changes, in the order they
  // happened, under its number.
  void reportFrame() {
    noteChanges();
    if (notes.empty()) return;
    say("frame " + std::to_string((*game)->frame));
    for (const std::string& l : notes) say(l);
    notes.clear();
    std::fflush(trace);  // a run that ends abruptly keeps every frame it played
  }

  // Loads the plug-in; false, with loadError set, when it cannot be loaded.
  bool load() {
    if (plugin.library != nullptr || options.loadedByTheGame) return true;
    plugin = tryLoadPlugin(options.pluginPath.c_str(), ImportHooks::installed, options.host, loadError);
    return plugin.library != nullptr;
  }
  // What the unload found left registered shows under the step.
  void unload() {
    unloadPlugin(plugin);
    if (game) noteChanges();
  }

  void fail(int lineNumber, const std::string& why) {
    say("  FAILED at line " + std::to_string(lineNumber) + ": " + why);
    ++failures;
  }

  // What is wrong with the step being played, when something is: the scenario stops there.
  std::string mistake;

  // Word i as a number within [low, high]; sets the mistake otherwise.
  long long numberAt(const std::vector<std::string>& w, std::size_t i, long long low, long long high) {
    return numberIn(w, i, low, high, mistake);
  }

  // Plays one step. False, with `mistake` set, when the step cannot be played as written.
  bool run(const std::vector<std::string>& w, const std::vector<bool>& quoted) {
    const std::string& step = w[0];
    const StepForm* form = nullptr;
    for (const StepForm& f : genericSteps())
      if (step == f.name) form = &f;
    for (const WorldStep& o : world ? world->steps : std::span<const WorldStep>()) {
      if (step != o.name) continue;
      if (w.size() - 1 < o.minWords || w.size() - 1 > o.maxWords) {
        mistake = step + " takes " + std::to_string(o.minWords) + (o.minWords == o.maxWords ? "" : " or " + std::to_string(o.maxWords)) +
                  " word(s): " + o.usage;
        return false;
      }
      StepWords words{w, quoted, mistake};
      std::vector<std::string> said;
      o.play(**game, words, said);
      for (const std::string& line : said) say(line);
      return mistake.empty();
    }
    if (form == nullptr) {
      mistake = "unknown step \"" + step + "\"";
      return false;
    }
    if (w.size() - 1 < form->minWords || w.size() - 1 > form->maxWords) {
      mistake = step + " takes " + (form->minWords == form->maxWords ? std::to_string(form->minWords)
                                                                      : std::to_string(form->minWords) + " or " +
                                                                            std::to_string(form->maxWords)) +
                " word(s): " + form->usage;
      return false;
    }
    const bool inGame = static_cast<bool>(options.loadedByTheGame);
    if (inGame && form->refusedInGame) {
      mistake = step + ": the game's loader loaded the plug-ins, and only the runner unloads them";
      return false;
    }
    if (form->needsPlugin && plugin.library == nullptr && !inGame) {
      mistake = step + " needs a loaded plug-in: load it first";
      return false;
    }
    (this->*form->play)(w, quoted);
    return mistake.empty();
  }

  // The generic steps, one function each (some play two steps that differ in one thing).
  void stepWrite(const std::vector<std::string>& w, const std::vector<bool>&) {
    fs::path p(w[1]);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(w[1], std::ios::binary) << w[2];
    if (followed && w[1] == followed) lastState = w[2];
  }

  void stepDelete(const std::vector<std::string>& w, const std::vector<bool>&) {
    std::error_code ignored;
    fs::remove(w[1], ignored);
    if (followed && w[1] == followed) lastState.reset();
  }

  void stepReadonly(const std::vector<std::string>& w, const std::vector<bool>&) {
    const std::string& step = w[0];
    if (!setUnwritable(w[1], step == "readonly")) say("  (the platform cannot make it read-only)");
  }

  void stepLoad(const std::vector<std::string>&, const std::vector<bool>&) {
    if (!load()) mistake = "cannot load " + options.pluginPath + ": " + loadError;
  }

  void stepUnload(const std::vector<std::string>&, const std::vector<bool>&) {
    unload();
  }

  void stepRestart(const std::vector<std::string>&, const std::vector<bool>&) {
    unload();
    newGame();
    if (!load()) mistake = "cannot load " + options.pluginPath + ": " + loadError;
  }

  void stepFrames(const std::vector<std::string>& w, const std::vector<bool>&) {
    Game& g = **game;
    const long long count = numberAt(w, 1, 0, 1000000);
    for (long long i = 0; mistake.empty() && i < count; ++i) {
      runFrames(1);
      reportFrame();
      // A long step keeps the latest of its calls only, for the expectations after it.
      if (g.calls.size() > keptCalls) g.calls.erase(g.calls.begin(), g.calls.end() - keptCalls / 2);
      if (g.hostEvents.size() > keptCalls) g.hostEvents.erase(g.hostEvents.begin(), g.hostEvents.end() - keptCalls / 2);
    }
  }

  void stepMs(const std::vector<std::string>& w, const std::vector<bool>&) {
    Game& g = **game;
    const long long ms = numberAt(w, 1, 0, uint32Max);
    if (mistake.empty()) g.tickMs += static_cast<std::uint32_t>(ms);
  }

  void stepClock(const std::vector<std::string>& w, const std::vector<bool>&) {
    Game& g = **game;
    const std::string& step = w[0];
    const long long value = numberAt(w, 1, int32Min, int32Max);
    if (mistake.empty()) (step == "clock" ? g.gameClock : g.gameClockStep) = static_cast<std::int32_t>(value);
  }

  // Every result slot's high half all ones, which a plug-in must ignore, or zero again.
  void stepDirtyResults(const std::vector<std::string>& w, const std::vector<bool>&) {
    if (w[1] != "on" && w[1] != "off") mistake = "dirty-results takes on or off, not " + w[1];
    else (*game)->resultHighHalf = w[1] == "on" ? 0xFFFFFFFF00000000ull : 0;
  }

  void stepClockPerRead(const std::vector<std::string>& w, const std::vector<bool>&) {
    const long long perRead = numberAt(w, 1, int32Min, int32Max);
    if (mistake.empty()) (*game)->gameClockStepPerRead = static_cast<std::int32_t>(perRead);
  }

  void stepRelease(const std::vector<std::string>& w, const std::vector<bool>&) {
    const std::string& step = w[0];
    const long long key = numberAt(w, 1, 0, uint32Max);
    if (mistake.empty()) step == "release" ? keyUp(static_cast<DWORD>(key)) : keyDown(static_cast<DWORD>(key));
  }

  void stepEcho(const std::vector<std::string>& w, const std::vector<bool>&) {
    std::string text;
    for (std::size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    say("# " + text);
  }

  void stepHold(const std::vector<std::string>& w, const std::vector<bool>&) {
    const ShareMode* mode = nullptr;
    for (const ShareMode& m : shareModes)
      if (w[2] == m.name) mode = &m;
    if (mode == nullptr) mistake = "share mode is none, read, read-write or read-write-delete, not " + w[2];
    else if (!holdFile(w[1], mode->read, mode->write, mode->remove)) mistake = "cannot hold " + w[1];
  }

  void stepUnhold(const std::vector<std::string>& w, const std::vector<bool>&) {
    releaseFile(w[1]);
  }

  void stepFault(const std::vector<std::string>& w, const std::vector<bool>&) {
    const std::string& step = w[0];
    FileCall call;
    // vanish CALL [N] [PATH]: a word after the call that is no number is the file that vanishes.
    const bool vanish = step == "vanish";
    long long number = 0;
    const bool counted = w.size() >= 3 && (!vanish || wholeNumber(w[2], number));
    const std::string path = vanish && w.size() > (counted ? 3u : 2u) ? w.back() : std::string();
    if (w.size() > (counted ? 3u : 2u) + (vanish ? 1u : 0u)) {
      mistake = "vanish takes CALL [N] [PATH]";
      return;
    }
    const long long nth = counted ? numberAt(w, 2, 1, 1000000) : 1;
    if (!mistake.empty()) return;
    if (!fileCallNamed(w[1], call)) mistake = "no file call named \"" + w[1] + "\"";
    else if (vanish && path.empty() && !followed)
      mistake = "vanish takes away the file a world follows, or PATH, and no world follows one";
    else faults.push_back({call, nth, vanish, path});
  }

  void stepPool(const std::vector<std::string>& w, const std::vector<bool>&) {
    static const char* const kinds[] = {"peds", "vehicles", "objects", "pickups"};
    int kind = -1;
    for (int k = 0; k < 4; ++k)
      if (w[1] == kinds[k]) kind = k;
    if (kind < 0) {
      mistake = "pool is peds, vehicles, objects or pickups, not " + w[1];
    } else {
      std::vector<std::int32_t> handles;
      for (std::size_t i = 2; i < w.size() && mistake.empty(); ++i)
        handles.push_back(static_cast<std::int32_t>(numberAt(w, i, INT32_MIN, INT32_MAX)));
      if (mistake.empty()) (*game)->pools[kind] = handles;
    }
  }

  void stepGlobal(const std::vector<std::string>& w, const std::vector<bool>&) {
    const long long index = numberAt(w, 1, 0, INT32_MAX);
    if (w[2] != "int") mistake = "global N int VALUE: the type is int, not " + w[2];
    const long long value = numberAt(w, 3, INT64_MIN, INT64_MAX);
    if (mistake.empty()) {
      (*game)->globals[static_cast<int>(index)] = static_cast<std::uint64_t>(value);
      shownGlobals[static_cast<int>(index)] = static_cast<std::uint64_t>(value);
    }
  }

  void stepGameVersion(const std::vector<std::string>& w, const std::vector<bool>&) {
    const long long version = numberAt(w, 1, INT32_MIN, INT32_MAX);
    if (mistake.empty()) (*game)->gameVersion = static_cast<int>(version);
  }

  void stepKillAt(const std::vector<std::string>& w, const std::vector<bool>&) {
    killAt = numberAt(w, 1, 1, 1000000);
  }

  void stepRename(const std::vector<std::string>& w, const std::vector<bool>&) {
    say(renameFile(w[1], w[2]) ? "  renamed" : "  rename refused");
    if (followed && (w[1] == followed || w[2] == followed)) lastState = readFile(followed);
  }

  // From here, the first failed expectation ends the scenario: a replay reports the first
  // call that differs, not all that follow from it.
  bool stopOnFailure = false;
  void stepStopOnFailure(const std::vector<std::string>&, const std::vector<bool>&) { stopOnFailure = true; }

  void stepAnswer(const std::vector<std::string>& w, const std::vector<bool>& quoted) {
    Game& g = **game;
    readAnswerStep(w, quoted, g.scripted, mistake);
  }

  void stepWatch(const std::vector<std::string>& w, const std::vector<bool>&) {
    watched.emplace_back(w[1], readFile(w[1]));
  }

  void stepExpect(const std::vector<std::string>& w, const std::vector<bool>& quoted) {
    expect(w, quoted);
  }

  // The calls an `expect call` looks at: those made since the last step that was no
  // expectation began.
  std::size_t stepCallMark = 0;
  std::string currentText{};  // the line being played, as written

  // An expected call as written, `NAME(ARG, ...)`, split into its name and its arguments; a
  // comma or parenthesis inside a quoted text is part of that argument.
  static bool splitCall(const std::string& text, std::string& name, std::vector<std::string>& args) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos || open == 0) return false;
    name = text.substr(0, open);
    std::size_t close = std::string::npos;
    bool inText = false;
    std::string arg;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"' && (i == 0 || text[i - 1] != '\\')) inText = !inText;
      if (!inText && c == ')') {
        close = i;
        break;
      }
      if (!inText && c == ',') {
        args.push_back(arg);
        arg.clear();
        if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
        continue;
      }
      arg += c;
    }
    if (close == std::string::npos) return false;
    if (!arg.empty() || !args.empty()) args.push_back(arg);
    return true;
  }

  // The call an expectation writes from `from` in the line being played, as written (its quotes
  // kept, the blanks around it dropped), and split into its name and arguments.
  bool writtenCall(std::size_t from, std::string& wanted, std::string& name, std::vector<std::string>& args) const {
    wanted = currentText.substr(std::min(from, currentText.size()));
    wanted.erase(0, wanted.find_first_not_of(" \t"));
    while (!wanted.empty() && (wanted.back() == ' ' || wanted.back() == '\t')) wanted.pop_back();
    return splitCall(wanted, name, args);
  }

  // Whether argument slot i of the recorded call is the one written: * for any; a number by
  // its value as the slot's type takes it (an integer, a hash, a float: 75 meets 75.0, 0x2A
  // meets 42); anything else (a quoted text, null, &ptr, &out=...) as the trace shows it.
  static bool argumentIs(const GameCall& call, std::size_t i, const std::string& wanted) {
    if (wanted == "*") return true;
    // =0x...: the slot's whole 64 bits, as a recording holds them.
    if (wanted.starts_with("=0x")) {
      char* end = nullptr;
      const std::uint64_t raw = std::strtoull(wanted.c_str() + 3, &end, 16);
      return wanted.size() > 3 && *end == '\0' && raw == call.slots[i];
    }
    const std::string_view kinds = call.function->slots;
    const char kind = i < fixedSlots(kinds) ? kinds[i] : 'x';
    const std::uint64_t slot = call.slots[i];
    long long number = 0;
    float real = 0;
    if (kind == static_cast<char>(Slot::real) && (slot >> 32) == 0 && !wanted.starts_with("0x") &&
        wholeFloat(wanted, real))
      return std::bit_cast<std::uint32_t>(real) == static_cast<std::uint32_t>(slot) ||
             (real == 0 && call.real(i) == 0);
    if ((kind == static_cast<char>(Slot::integer) || kind == static_cast<char>(Slot::hash)) && (slot >> 32) == 0 &&
        wholeNumber(wanted, number))
      return number >= INT32_MIN && number <= UINT32_MAX && static_cast<std::uint32_t>(number) == static_cast<std::uint32_t>(slot);
    return argumentText(call, i) == wanted;
  }

  // `expect call NAME(ARGS)`, `expect no call NAME`, `expect calls N NAME`: the calls since
  // the last step, recorded. NAME is a function as every step names one (a 0x hash, a name of
  // the world's, NAMESPACE::NAME or a bare NAME), matched by its hash; a name nobody knows is
  // a mistake, never an expectation that holds of nothing.
  void expectCalls(const std::vector<std::string>& w) {
    Game& g = **game;
    const std::vector<GameCall> made = callsSince(std::min(stepCallMark, g.calls.size()));
    const std::string& what = w[1];
    if (what == "call") {
      // The call as written in the line, its quotes kept: from the word after "call" on.
      std::string wanted, name;
      std::vector<std::string> args;
      if (w.size() < 3 || !writtenCall(currentText.find("call") + 4, wanted, name, args)) {
        mistake = "expect call takes NAME(ARGUMENT, ...), * for an argument that does not matter";
        return;
      }
      std::uint64_t hash = 0;
      if (!functionHashOf(name, hash, mistake)) return;
      for (const GameCall& call : made) {
        if (call.hash != hash || call.slots.size() != args.size()) continue;
        bool same = true;
        for (std::size_t a = 0; a < args.size() && same; ++a) same = argumentIs(call, a, args[a]);
        if (same) return;
      }
      std::string seen;
      for (const GameCall& call : made)
        if (call.hash == hash) seen += (seen.empty() ? "" : "; ") + describe(call);
      fail(currentLine, "expected a call " + wanted + ", found " + (seen.empty() ? "no call of " + name : seen));
      return;
    }
    const bool none = what == "no";
    if (none ? (w.size() != 4 || w[2] != "call") : w.size() != 4) {
      mistake = none ? "expect no call takes NAME" : "expect calls takes N NAME";
      return;
    }
    const long long n = none ? 0 : numberAt(w, 2, 0, 1000000000);
    if (!mistake.empty()) return;
    const std::string& name = w[3];
    std::uint64_t hash = 0;
    if (!functionHashOf(name, hash, mistake)) return;
    long long count = 0;
    for (const GameCall& call : made) count += call.hash == hash ? 1 : 0;
    if (count != n)
      fail(currentLine, "expected " + std::to_string(n) + " call(s) of " + name + " since the last step, found " +
                            std::to_string(count));
  }

  // `expect nth N NAME(ARGS)`: the N-th call since the last step that was no expectation is
  // this one; `expect call-count N`: that step made exactly N calls. A replay's expectations,
  // so that the first call that differs is the one reported.
  void expectNth(const std::vector<std::string>& w) {
    Game& g = **game;
    // A replay expects every call of a frame, one line each: the step's calls are looked at in
    // place, not copied for each line.
    const std::size_t mark = std::min(stepCallMark, g.calls.size());
    const std::size_t made = g.calls.size() - mark;
    const long long n = numberAt(w, 2, 1, 1000000000);
    if (!mistake.empty()) return;
    std::string wanted, name;
    std::vector<std::string> args;
    const std::size_t from = currentText.find(w[2], currentText.find("nth") + 3) + w[2].size();
    if (w.size() < 4 || !writtenCall(from, wanted, name, args)) {
      mistake = "expect nth takes N NAME(ARGUMENT, ...)";
      return;
    }
    std::uint64_t hash = 0;
    if (!functionHashOf(name, hash, mistake)) return;
    const std::string where = "call " + w[2] + " of the step, in frame " + std::to_string(g.frame) + ": expected ";
    if (static_cast<std::size_t>(n) > made) {
      fail(currentLine, where + wanted + ", found no such call (the step made " + std::to_string(made) + ")");
      return;
    }
    const GameCall& call = g.calls[mark + static_cast<std::size_t>(n - 1)];
    bool same = call.hash == hash && call.slots.size() == args.size();
    for (std::size_t a = 0; a < args.size() && same; ++a) same = argumentIs(call, a, args[a]);
    if (!same) fail(currentLine, where + wanted + ", found " + describe(call));
  }

  void expectCallCount(const std::vector<std::string>& w) {
    Game& g = **game;
    const long long n = numberAt(w, 2, 0, 1000000000);
    if (!mistake.empty()) return;
    const std::size_t made = g.calls.size() - std::min(stepCallMark, g.calls.size());
    if (made != static_cast<std::size_t>(n)) {
      const std::size_t mark = std::min(stepCallMark, g.calls.size());
      fail(currentLine, "expected " + w[2] + " calls in the step, in frame " + std::to_string(g.frame) + ", found " +
                            std::to_string(made) +
                            (made > static_cast<std::size_t>(n) ? ", the first more " + describe(g.calls[mark + static_cast<std::size_t>(n)]) : ""));
    }
  }

  // The generic expectations, one function each; the table of their names and words is after
  // the player. `w` holds "expect", the name, then the expectation's own words.
  void expectFile(const std::vector<std::string>& w) {
    std::optional<std::string> bytes = readFile(w[2]);
    if (bytes != w[3])
      fail(currentLine, w[2] + ": expected " + escaped(w[3]) + ", found " + (bytes ? escaped(*bytes) : std::string("no file")));
  }

  void expectText(const std::vector<std::string>& w) {
    std::optional<std::string> bytes = readFile(w[2]);
    if (!bytes || withLfLineEnds(*bytes) != withLfLineEnds(w[3]))
      fail(currentLine, w[2] + ": expected the text " + escaped(withLfLineEnds(w[3])) + ", found " +
                            (bytes ? escaped(withLfLineEnds(*bytes)) : std::string("no file")));
  }

  void expectMissing(const std::vector<std::string>& w) {
    if (fs::exists(w[2])) fail(currentLine, w[2] + " exists");
  }

  void expectOpenFiles(const std::vector<std::string>& w) {
    const long long n = numberAt(w, 2, 0, 1000);
    if (mistake.empty() && openFileCount() != n)
      fail(currentLine, "expected " + w[2] + " open files, the plug-in has " + std::to_string(openFileCount()));
  }

  void expectWholeErrorLines(const std::vector<std::string>&) {
    if (brokenErrorWrites() != 0)
      fail(currentLine, std::to_string(brokenErrorWrites()) + " error writes were not one whole line");
  }

  void expectErrors(const std::vector<std::string>& w) {
    const long long n = numberAt(w, 2, 0, 1000000);
    if (!mistake.empty()) return;
    if (errorLines != n) fail(currentLine, "expected " + w[2] + " error lines, found " + std::to_string(errorLines));
    errorLines = 0;
  }

  // An expectation: a failed one is reported with what was expected and what was found, and
  // the scenario goes on; a malformed one is a mistake.
  void expect(const std::vector<std::string>& w, const std::vector<bool>& quoted) {
    const std::string& what = w[1];
    if (const WorldExpectation* own = worldExpectation(what)) {
      StepWords words{w, quoted, mistake};
      std::vector<std::string> notAsExpected;
      own->check(**game, words, notAsExpected);
      for (const std::string& failure : notAsExpected) fail(currentLine, failure);
      return;
    }
    std::string known;
    if (world)
      for (const WorldExpectation& e : world->expectations) known += std::string(e.name) + ", ";
    for (const ExpectForm& form : genericExpectations()) {
      known += std::string(known.empty() ? "" : ", ") + form.name;
      if (what != form.name) continue;
      const std::size_t words = w.size() - 2;
      if (form.words >= 0 && words != static_cast<std::size_t>(form.words)) {
        mistake = std::string("expect ") + what + " takes " + std::to_string(form.words) + " word(s): " + form.usage;
        return;
      }
      (this->*form.check)(w);
      return;
    }
    mistake = "unknown expectation \"" + what + "\": " + known;
  }
  // The world the scenario plays in (none: null), and the file whose changes the trace shows.
  const World* world = nullptr;
  const char* followed = nullptr;
  const WorldExpectation* worldExpectation(const std::string& name) const {
    if (world)
      for (const WorldExpectation& e : world->expectations)
        if (name == e.name) return &e;
    return nullptr;
  }

  int currentLine = 0;
  long long killAt = 0;  // file calls until the process ends, 0: never
  std::uint64_t activitySeen = ~0ull;  // the file activity at the last look at the files
  std::string scenarioName{};  // the scenario file, for messages on standard error
  std::map<int, std::uint64_t> shownGlobals{};  // each global as the trace last showed it
  std::atomic<Game*> watchedGame{nullptr};  // the game the watchdog looks at, from its own thread
  Lock watchLock{};                         // held while the watchdog looks, and while it changes

  // The watchdog's look, every 100 ms: a script resumed longer than its budget without
  // giving control back ends the run, naming the script and its last game call.
  // The script is still running on its own thread meanwhile: the watchdog touches none of
  // the frame's lines, and only says why the run ends, cleans up and ends it.
  std::function<void()> removeFolders{};
  // The error file as a path made once: it is looked at before every game call, and making a
  // path from text each time would cost more than the rest of the look.
  fs::path errorPath{};
  static void watch(void* self) {
    ScenarioPlayer& player = *static_cast<ScenarioPlayer*>(self);
    std::lock_guard<Lock> guard(player.watchLock);
    Game* g = player.watchedGame.load();
    if (g == nullptr) return;
    const std::uint64_t at = g->resumedAtMs.load();
    if (at == 0 || wallClockMs() - at <= g->waitBudgetMs) return;
    const std::string message = std::string("host: protocol breach: ") + breachName(Breach::neverWaits) +
                                ", in frame " + std::to_string(g->frame) + ", at " + runningScriptText(*g) + ", " +
                                std::to_string(g->waitBudgetMs) + " ms without scriptWait";
    std::fflush(player.trace);
    player.say(message);
    player.say("# FAILED");
    std::fflush(player.trace);
    std::fprintf(stderr, "%s\n", message.c_str());
    if (player.removeFolders) player.removeFolders();
    std::_Exit(3);
  }
};

const StepForm stepForms[] = {
    {"write", 2, 2, "write PATH \"TEXT\"", false, false, &ScenarioPlayer::stepWrite},
    {"delete", 1, 1, "delete PATH", false, false, &ScenarioPlayer::stepDelete},
    {"readonly", 1, 1, "readonly PATH", false, false, &ScenarioPlayer::stepReadonly},
    {"writable", 1, 1, "writable PATH", false, false, &ScenarioPlayer::stepReadonly},
    {"load", 0, 0, "load", false, false, &ScenarioPlayer::stepLoad},
    {"unload", 0, 0, "unload", true, true, &ScenarioPlayer::stepUnload},
    {"restart", 0, 0, "restart", true, true, &ScenarioPlayer::stepRestart},
    {"frames", 1, 1, "frames N", true, false, &ScenarioPlayer::stepFrames},
    {"ms", 1, 1, "ms N", false, false, &ScenarioPlayer::stepMs},
    {"clock", 1, 1, "clock N", false, false, &ScenarioPlayer::stepClock},
    {"clock-step", 1, 1, "clock-step N", false, false, &ScenarioPlayer::stepClock},
    {"clock-per-read", 1, 1, "clock-per-read N", false, false, &ScenarioPlayer::stepClockPerRead},
    {"dirty-results", 1, 1, "dirty-results on|off", false, false, &ScenarioPlayer::stepDirtyResults},
    {"release", 1, 1, "release KEY (a virtual-key code, F10 is 121)", true, false, &ScenarioPlayer::stepRelease},
    {"press", 1, 1, "press KEY (a virtual-key code)", true, false, &ScenarioPlayer::stepRelease},
    {"echo", 0, 1000, "echo TEXT", false, false, &ScenarioPlayer::stepEcho},
    {"stop-on-failure", 0, 0, "stop-on-failure", false, false, &ScenarioPlayer::stepStopOnFailure},
    {"hold", 2, 2, "hold PATH none|read|read-write|read-write-delete", false, false, &ScenarioPlayer::stepHold},
    {"unhold", 1, 1, "unhold PATH", false, false, &ScenarioPlayer::stepUnhold},
    {"fault", 1, 2, "fault CALL [N]", false, false, &ScenarioPlayer::stepFault},
    {"vanish", 1, 3, "vanish CALL [N] [PATH]", false, false, &ScenarioPlayer::stepFault},
    {"kill-at", 1, 1, "kill-at N (the process ends at the N-th file call from now)", false, false, &ScenarioPlayer::stepKillAt},
    {"pool", 1, 1000, "pool peds|vehicles|objects|pickups [HANDLE...]", false, false, &ScenarioPlayer::stepPool},
    {"global", 3, 3, "global N int VALUE", false, false, &ScenarioPlayer::stepGlobal},
    {"game-version", 1, 1, "game-version N", false, false, &ScenarioPlayer::stepGameVersion},
    {"rename", 2, 2, "rename FROM TO", false, false, &ScenarioPlayer::stepRename},
    {"answer", 2, 1000, "answer FUNCTION [for ARG...] VALUE... [then VALUE...]...", false, false, &ScenarioPlayer::stepAnswer},
    {"watch", 1, 1, "watch PATH", false, false, &ScenarioPlayer::stepWatch},
    {"expect", 1, 1000, "expect WHAT ...", false, false, &ScenarioPlayer::stepExpect},
};

std::span<const StepForm> genericSteps() { return stepForms; }

// The generic expectations: each name once, the words after it (-1: the expectation counts
// its own), the form a mistake shows, and the check.
const ExpectForm expectForms[] = {
    {"call", -1, "expect call NAME(ARGUMENT, ...)", &ScenarioPlayer::expectCalls},
    {"nth", -1, "expect nth N NAME(ARGUMENT, ...)", &ScenarioPlayer::expectNth},
    {"call-count", 1, "expect call-count N", &ScenarioPlayer::expectCallCount},
    {"calls", -1, "expect calls N NAME", &ScenarioPlayer::expectCalls},
    {"no", -1, "expect no call NAME", &ScenarioPlayer::expectCalls},
    {"file", 2, "expect file PATH \"BYTES\"", &ScenarioPlayer::expectFile},
    {"text", 2, "expect text PATH \"TEXT\"", &ScenarioPlayer::expectText},
    {"missing", 1, "expect missing PATH", &ScenarioPlayer::expectMissing},
    {"errors", 1, "expect errors N", &ScenarioPlayer::expectErrors},
    {"open-files", 1, "expect open-files N", &ScenarioPlayer::expectOpenFiles},
    {"whole-error-lines", 0, "expect whole-error-lines", &ScenarioPlayer::expectWholeErrorLines},
};

std::span<const ExpectForm> genericExpectations() { return expectForms; }

// A new folder of the system's temporary folder, named after `what`.
std::string freshFolder(const char* what) {
  static int counter = 0;
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path candidate = base / ("bench-" + std::string(what) + "-" +
                                 std::to_string(std::rand()) + "-" + std::to_string(++counter));
    std::error_code error;
    if (fs::create_directory(candidate, error)) return candidate.string();
  }
}

}  // namespace

namespace {

// What a scenario leaves however it ends, a breach included: no fault hook, no file held, the
// error capture stopped, the working folder given back, and its temporary folders removed.
void removeTemporaries(ScenarioPlayer& player, const fs::path& saved, const std::string& folder,
                       const std::string& errorFolder) {
  const ScenarioOptions& options = player.options;
  player.faultHook.reset();
  releaseAllFiles();
  stopErrorCapture();
  fs::current_path(saved);
  std::error_code ignored;
  fs::remove_all(errorFolder, ignored);
  if (!options.keepGameFolder && options.gameFolder.empty() && !options.loadedByTheGame) {
    if (player.followed) setUnwritable((fs::path(folder) / player.followed).string(), false);
    fs::remove_all(folder, ignored);
  }
}

// Ends a scenario that played to its end or to a mistake: the plug-in unloaded, the game
// gone, the temporaries removed, the verdict and any load error said.
void finishScenario(ScenarioPlayer& player, int status, const fs::path& saved, const std::string& folder,
                    const std::string& errorFolder) {
  const ScenarioOptions& options = player.options;
  player.unload();
  // What the unload found left registered is said before the verdict. Every answer that never
  // matched a call (one for arguments the plug-in never passes, say) is listed on standard
  // error, the trace left as it is; with --strict-answers it fails the run, in the trace.
  for (const std::string& note : player.notes) player.say(note);
  player.notes.clear();
  std::vector<std::string> unusedAnswers;
  if (player.game)
    for (const ScriptedAnswer& a : (*player.game)->scripted.answers)
      if (!a.used) unusedAnswers.push_back(a.given);
  const std::size_t unused = unusedAnswers.size();
  if (unused > 0 && options.strictAnswers) {
    player.say("  FAILED: --strict-answers, and " + std::to_string(unused) + " answer(s) never matched");
    ++player.failures;
  }
  player.game.reset();
  removeTemporaries(player, saved, folder, errorFolder);
  // Standard error is the process's own again here.
  for (const std::string& given : unusedAnswers)
    std::fprintf(stderr, "%s: an answer that never matched a call: %s\n",
                 fs::path(player.scenarioName).filename().string().c_str(), given.c_str());
  if (status == 0 && player.failures > 0) status = 1;
  player.say(status == 0 ? "# passed" : "# FAILED");
  std::fflush(player.trace);
  if (!player.loadError.empty())
    std::fprintf(stderr, "cannot load %s: %s\n", options.pluginPath.c_str(), player.loadError.c_str());
}

}  // namespace

namespace {

// The scenario being played, for the report of a crash.
ScenarioPlayer* crashedPlayer = nullptr;

// A crash of the plug-in (or of the bench) ends the run as a breach does: the frame's lines so
// far, a line that names the crash, where the plug-in's code ran and its last game call, then
// "# FAILED", the temporary folders removed. The status is the crash's own.
void reportCrash(const char* what, int) {
  if (crashedPlayer == nullptr) return;
  ScenarioPlayer& player = *crashedPlayer;
  std::string message = std::string("host: crash: ") + what;
  if (player.game) {
    const Game& g = **player.game;
    const std::uint64_t last = g.building.hash;
    message += ", in frame " + std::to_string(g.frame) + ", " + pluginCodeRunning(g) + ", the last game call " +
               (last != 0 ? functionNameOf(last) : std::string("none"));
  }
  player.notes.push_back("  " + message);
  // A crash in a frame shows under the frame, among its calls; one outside (in a keyboard
  // handler, say) under its step.
  if (player.game && (*player.game)->running != noScript) player.reportFrame();
  for (const std::string& line : player.notes) player.say(line);
  player.notes.clear();
  player.say("# FAILED");
  std::fflush(player.trace);
  if (player.removeFolders) player.removeFolders();
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace

int playScenario(const std::string& scenarioPath, const ScenarioOptions& options,
                 std::FILE* trace) {
  std::ifstream in(scenarioPath);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", scenarioPath.c_str());
    return 2;
  }
  const bool inGame = static_cast<bool>(options.loadedByTheGame);
  const fs::path saved = fs::current_path();
  const std::string folder = inGame                       ? saved.string()
                             : options.gameFolder.empty() ? freshFolder("game")
                                                          : options.gameFolder;
  // The world: as --world names it, else the one of the plug-in the runner loads, or in the
  // game the one whose plug-in the game's loader finds in its folder.
  const World* world = options.world == "none" ? nullptr
                       : !options.world.empty() ? worldNamed(options.world)
                       : inGame                 ? worldInstalledIn(options.installFolder.empty() ? folder : options.installFolder)
                                                : worldOfPlugin(options.pluginPath);
  useWorld(world);
  if (!inGame) {
    fs::create_directories(folder);
    fs::current_path(folder);
    // A fresh game folder holds what the world's plug-in installs, and nothing else.
    if (world)
      for (const char* installed : world->installFolders) fs::create_directories(installed);
  }

  ScenarioPlayer player(options, trace);
  // The error lines are caught outside the game folder, so that a folder that takes no
  // writes (read-only, a full disk) loses none of them.
  const std::string errorFolder = freshFolder("errors");
  player.errorFile = (fs::path(errorFolder) / "stderr.txt").string();
  player.errorPath = player.errorFile;
  startErrorCapture(player.errorFile);
  // A breach ends the run at once, with status 3: the trace says so, and nothing is left.
  player.removeFolders = [&] { removeTemporaries(player, saved, folder, errorFolder); };
  ScopedBreachHandler onBreach([&](Breach, const std::string& message) {
    player.notes.push_back(message);
    player.reportFrame();
    removeTemporaries(player, saved, folder, errorFolder);
    player.say("# FAILED");
    std::fflush(player.trace);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::_Exit(3);
  });
  crashedPlayer = &player;
  onCrash(reportCrash);
  player.world = world;
  player.followed = world ? world->followedFile : nullptr;
  player.newGame();
  player.installFaults();
  Background* watchdog = startBackground(&ScenarioPlayer::watch, &player, 100);
  if (player.followed) player.lastState = readFile(player.followed);
  player.scenarioName = scenarioPath;
  player.say("# scenario " + fs::path(scenarioPath).filename().string());
  if (inGame)
    for (const std::string& line : options.loadedByTheGame((*player.game)->registered)) player.say(line);

  int lineNumber = 0;
  int status = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::vector<bool> quoted;
    std::string error;
    if (!splitWords(line, words, quoted, error)) {
      player.fail(lineNumber, error);
      status = 2;
      break;
    }
    if (words.empty()) continue;
    player.say("> " + line.substr(line.find_first_not_of(" \t")));
    std::fflush(trace);  // a step that never ends (toggle-forever) is in the trace before it plays
    player.currentLine = lineNumber;
    if (words[0] != "expect") {
      // The record of calls and host events is the step's: memory stays flat over a run.
      (*player.game)->calls.clear();
      (*player.game)->hostEvents.clear();
      player.stepCallMark = 0;
    }
    player.currentText = line;
    if (!player.run(words, quoted)) {
      player.fail(lineNumber, player.mistake);
      status = 2;
      break;
    }
    // What a step did outside any frame (the host events of a load, say) shows under it.
    for (const std::string& note : player.notes) player.say(note);
    player.notes.clear();
    std::fflush(trace);  // a run that ends abruptly keeps every step it played
    if (player.stopOnFailure && player.failures > 0) {
      player.say("# stopped at the first failed expectation");
      break;
    }
  }
  stopBackground(watchdog);
  finishScenario(player, status, saved, folder, errorFolder);
  crashedPlayer = nullptr;
  return status == 0 && player.failures > 0 ? 1 : status;
}

}  // namespace sim
