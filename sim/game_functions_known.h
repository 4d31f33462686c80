// The simulated game's own table of the script functions it answers: the hash, the name
// shown in traces, and how each argument slot decodes. It is written apart from the
// plug-in's table on purpose, so a wrong hash in the plug-in shows up as an unknown call.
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
};

enum class Fn {
  gameTimer,
  playerCharacter,
  hashName,
  removeOutfitCategory,
  applyOutfitAssets,
  refreshCharacterLook,
  weaponObjectAtSlot,
  attachObjectToCharacter,
  weaponAtSlot,
  gameFunctionE9BD,
  gameFunction1B7C,
  outfitPieceCount,
  outfitPieceAssets,
  unknown,
};

struct KnownFunction {
  Fn fn;
  std::uint64_t hash;
  std::string_view name;
  std::string_view slots;  // one Slot letter per argument
};

inline constexpr KnownFunction knownFunctions[] = {
    {Fn::gameTimer, 0x4F67E8ECA7D3F667, "gameTimer", ""},
    {Fn::playerCharacter, 0x096275889B8E0EE0, "playerCharacter", ""},
    {Fn::hashName, 0xFD340785ADF8CFB7, "hashName", "s"},
    {Fn::removeOutfitCategory, 0xD710A5007C2AC539, "removeOutfitCategory", "ihi"},
    {Fn::applyOutfitAssets, 0xBC6DF00D7A4A6819, "applyOutfitAssets", "ihhhhiiii"},
    {Fn::refreshCharacterLook, 0xCC8CA3E88256E58F, "refreshCharacterLook", "iiiiii"},
    {Fn::weaponObjectAtSlot, 0x3B390A939AF0B5FC, "weaponObjectAtSlot", "ii"},
    {Fn::attachObjectToCharacter, 0x6B9BBD38AB0796DF, "attachObjectToCharacter",
     "iiiffffffiiiiiiii"},
    {Fn::weaponAtSlot, 0x3A87E44BB9A01D54, "weaponAtSlot", "ioiii"},
    {Fn::gameFunctionE9BD, 0xE9BD19F8121ADE3E, "gameFunctionE9BD", "ih"},
    {Fn::gameFunction1B7C, 0x1B7C5ADA8A6910A0, "gameFunction1B7C", "hi"},
    {Fn::outfitPieceCount, 0x90403E8107B60E81, "outfitPieceCount", "i"},
    {Fn::outfitPieceAssets, 0xA9C28516A6DC9D56, "outfitPieceAssets", "iioooo"},
};

inline constexpr KnownFunction unknownFunction = {Fn::unknown, 0, "unknown", ""};

constexpr const KnownFunction& knownFunction(std::uint64_t hash) {
  for (const KnownFunction& f : knownFunctions)
    if (f.hash == hash) return f;
  return unknownFunction;
}

}  // namespace sim
