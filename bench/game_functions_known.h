// The simulated game's own table of the script functions it answers: the hash, the name
// shown in traces, how each argument slot decodes, how the result shows, and what the model
// does. It is written apart from the plug-in's table on purpose, so a wrong hash in the
// plug-in shows up as an unknown call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

enum class Slot : char {
  integer = 'i',  // signed 32-bit integer
  hash = 'h',     // 32-bit name hash, shown in hex
  real = 'f',     // 32-bit float
  name = 's',     // pointer to a NUL-terminated name
  output = 'o',   // pointer to a 32-bit output integer
  pointer = 'p',  // any other pointer: shown as such, never as its address
  raw = 'x',      // a slot of no known type, shown whole in hex
  further = '*',  // the last letter only: any number of further slots of any type, each shown
                  // as what it holds (a text it points to, else a 32-bit integer, else hex)
};

// Whether the function takes further arguments after its fixed ones, and how many it fixes.
inline bool isVariadic(std::string_view slots) { return !slots.empty() && slots.back() == '*'; }
inline std::size_t fixedSlots(std::string_view slots) { return slots.size() - (isVariadic(slots) ? 1 : 0); }

struct Game;
struct GameCall;

// How a trace shows a function's result: not at all (the plug-in uses none), as a signed
// integer, as a 32-bit hash in hex, as a float, as a vector of three floats, as text, or as
// the whole slot in hex.
enum class Shown : char {
  nothing = 'n',
  integer = 'i',
  hash = 'h',
  real = 'f',
  vector = 'v',
  text = 't',
  raw = 'x'
};

// What the simulated game does for one call; it returns the 64-bit result slot. Functions
// whose calls change nothing in the model have none, and answer 0.
using Answer = std::uint64_t (*)(Game& g, GameCall& call);

// The model's answers (bench/model.cpp).
std::uint64_t answerGameTimer(Game& g, GameCall& call);
std::uint64_t answerPlayerCharacter(Game& g, GameCall& call);
std::uint64_t answerHashName(Game& g, GameCall& call);
std::uint64_t answerRemoveOutfitCategory(Game& g, GameCall& call);
std::uint64_t answerApplyOutfitAssets(Game& g, GameCall& call);
std::uint64_t answerRefreshCharacterLook(Game& g, GameCall& call);
std::uint64_t answerWeaponObjectAtSlot(Game& g, GameCall& call);
std::uint64_t answerAttachObjectToCharacter(Game& g, GameCall& call);
std::uint64_t answerWeaponAtSlot(Game& g, GameCall& call);
std::uint64_t answerOutfitPieceCount(Game& g, GameCall& call);
std::uint64_t answerOutfitPieceAssets(Game& g, GameCall& call);

// One game function as the simulated game knows it. The one table below is what the host's
// slot-count check, the model and the trace all use: adding a function to the plug-in takes
// its typed operation in plugin/game/game_functions.h and one row here.
struct KnownFunction {
  std::uint64_t hash;
  std::string_view name;
  std::string_view slots;  // one Slot letter per argument; a last '*': any number more
  Shown result;
  Answer answer;  // nullptr: the call changes nothing and answers 0
  bool known = true;
};

inline constexpr KnownFunction knownFunctions[] = {
    {0x4F67E8ECA7D3F667, "gameTimer", "", Shown::integer, answerGameTimer},
    {0x096275889B8E0EE0, "playerCharacter", "", Shown::integer, answerPlayerCharacter},
    {0xFD340785ADF8CFB7, "hashName", "s", Shown::hash, answerHashName},
    {0xD710A5007C2AC539, "removeOutfitCategory", "ihi", Shown::nothing, answerRemoveOutfitCategory},
    {0xBC6DF00D7A4A6819, "applyOutfitAssets", "ihhhhiiii", Shown::nothing, answerApplyOutfitAssets},
    {0xCC8CA3E88256E58F, "refreshCharacterLook", "iiiiii", Shown::nothing, answerRefreshCharacterLook},
    {0x3B390A939AF0B5FC, "weaponObjectAtSlot", "ii", Shown::integer, answerWeaponObjectAtSlot},
    {0x6B9BBD38AB0796DF, "attachObjectToCharacter", "iiiffffffiiiiiiii", Shown::nothing,
     answerAttachObjectToCharacter},
    {0x3A87E44BB9A01D54, "weaponAtSlot", "ioiii", Shown::nothing, answerWeaponAtSlot},
    {0xE9BD19F8121ADE3E, "gameFunctionE9BD", "ih", Shown::nothing, nullptr},
    {0x1B7C5ADA8A6910A0, "gameFunction1B7C", "hi", Shown::nothing, nullptr},
    {0x90403E8107B60E81, "outfitPieceCount", "i", Shown::integer, answerOutfitPieceCount},
    {0xA9C28516A6DC9D56, "outfitPieceAssets", "iioooo", Shown::nothing, answerOutfitPieceAssets},
};

inline constexpr KnownFunction unknownFunction = {0, "unknown", "", Shown::nothing, nullptr, false};

constexpr const KnownFunction& knownFunction(std::uint64_t hash) {
  for (const KnownFunction& f : knownFunctions)
    if (f.hash == hash) return f;
  return unknownFunction;
}

}  // namespace sim
