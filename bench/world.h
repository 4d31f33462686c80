// What a plug-in's tests may add to the bench: a world. The bench itself knows no plug-in:
// its host serves every host function, its steps play keys, frames and files, and a game call
// is answered by a scenario's answer or the function database. A world adds a model of the
// game a plug-in's tests check it against: the functions that model answers (with names of
// the world's own), the scenario steps and expectations that set it and look at it, its state
// in each game, the install folders a fresh game folder gets, and the file whose every change
// the trace shows. A program registers the worlds it links with addWorld; a scenario plays
// in one of them, or in none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bench/game_functions_known.h"

namespace sim {

struct Game;

// The words of the step being played, and the mistake it makes if its words are wrong.
struct StepWords {
  const std::vector<std::string>& w;
  const std::vector<bool>& quoted;
  std::string& mistake;

  // Word i as a number within [low, high]; sets the mistake otherwise.
  long long numberAt(std::size_t i, long long low, long long high);
};

// A step of a world's own: its name and the number of words after it, and how it plays;
// lines for the trace go to `said`.
struct WorldStep {
  const char* name;
  std::size_t minWords, maxWords;
  const char* usage;
  void (*play)(Game& g, StepWords& words, std::vector<std::string>& said);
};

// An expectation of a world's own (`expect NAME ...`): what is not as expected goes to
// `failures`, one line each.
struct WorldExpectation {
  const char* name;
  void (*check)(Game& g, StepWords& words, std::vector<std::string>& failures);
};

struct World {
  const char* name;        // as --world names it
  const char* pluginName;  // the plug-in it models, by file name without extension: played
                           // in this world unless --world says otherwise
  std::span<const KnownFunction> functions;  // answered by the world's model, before the database
  std::span<const WorldStep> steps;
  std::span<const WorldExpectation> expectations;
  std::span<const char* const> installFolders;  // made in every fresh game folder
  const char* followedFile;  // relative to the game folder: each change shows in the trace
};

// Registers a world the program links; called before any scenario plays.
void addWorld(const World& world);

// The registered world of that name, or of the plug-in at `pluginPath`; none otherwise.
const World* worldNamed(const std::string& name);
const World* worldOfPlugin(const std::string& pluginPath);
// The registered world whose plug-in lies in `folder` or in a folder at most two below it, as
// an ASI loader would find it; none otherwise.
const World* worldInstalledIn(const std::string& folder);
// Every registered world's name, for messages.
std::string worldNames();

// The world scenarios play in from now on (none: nullptr), and the one they play in now.
void useWorld(const World* world);
const World* activeWorld();

// The world's function of that hash, or of that name; unknownFunction, or null, when the
// world in use has none (or no world is in use).
const KnownFunction& worldFunction(std::uint64_t hash);
const KnownFunction* worldFunctionNamed(std::string_view name);

}  // namespace sim
