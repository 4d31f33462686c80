// The scenario steps of the simulated game's outfit model, as a table of their own: who the
// player is, what the weapon and outfit calls answer, what the player wears, and what the
// player sees. A plug-in other than the holster set needs none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

struct Game;

// The holster plug-in's state file, relative to the game folder: the trace shows each change
// of it, and `show` its line 1.
inline constexpr const char* stateFile = "Quorvantellisade/Quorvantellisade.dat";

// The words of the step being played, and the mistake it makes if its words are wrong.
struct StepWords {
  const std::vector<std::string>& w;
  const std::vector<bool>& quoted;
  std::string& mistake;

  // Word i as a number within [low, high]; sets the mistake otherwise.
  long long numberAt(std::size_t i, long long low, long long high);
  // Word i as an asset: belt, cup, front_cup, a "quoted name" or a 0x hash.
  std::uint32_t assetAt(std::size_t i);
};

struct OutfitStep {
  const char* name;
  std::size_t minWords, maxWords;  // the words after the step's name
  const char* usage;
  // Plays the step; lines for the trace go to `said`.
  void (*play)(Game& g, StepWords& words, std::vector<std::string>& said);
};

std::span<const OutfitStep> outfitSteps();

// `expect worn ASSET...` and `expect bare ASSET...`: what is not as expected, one line each.
std::vector<std::string> expectOutfit(Game& g, StepWords& words, bool worn);

}  // namespace sim
