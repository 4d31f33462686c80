// The game functions the plug-in calls, each a typed operation of its own name over
// gameCall. A character is the 32-bit handle from playerCharacter; a name hash is the
// 32-bit value hashName gives for an asset or outfit-category name.
#pragma once

#include <cstdint>

#include "interface/game_call.h"

using CharacterHandle = std::int32_t;
using NameHash = std::uint32_t;
using ObjectHandle = std::int32_t;

// Hashes of the game functions, as the game names them.
namespace gameFunctionHash {
inline constexpr std::uint64_t gameTimer = 0x4F67E8ECA7D3F667;
inline constexpr std::uint64_t playerCharacter = 0x096275889B8E0EE0;
inline constexpr std::uint64_t hashName = 0xFD340785ADF8CFB7;
inline constexpr std::uint64_t removeOutfitCategory = 0xD710A5007C2AC539;
inline constexpr std::uint64_t applyOutfitAssets = 0xBC6DF00D7A4A6819;
inline constexpr std::uint64_t refreshCharacterLook = 0xCC8CA3E88256E58F;
inline constexpr std::uint64_t weaponObjectAtSlot = 0x3B390A939AF0B5FC;
inline constexpr std::uint64_t attachObjectToCharacter = 0x6B9BBD38AB0796DF;
inline constexpr std::uint64_t weaponAtSlot = 0x3A87E44BB9A01D54;
inline constexpr std::uint64_t gameFunctionE9BD = 0xE9BD19F8121ADE3E;
inline constexpr std::uint64_t gameFunction1B7C = 0x1B7C5ADA8A6910A0;
inline constexpr std::uint64_t outfitPieceCount = 0x90403E8107B60E81;
inline constexpr std::uint64_t outfitPieceAssets = 0xA9C28516A6DC9D56;
}  // namespace gameFunctionHash

// The game clock now; only the difference of two readings means anything.
inline std::int32_t gameTimer() { return gameCall<std::int32_t>(gameFunctionHash::gameTimer); }

// The handle of the player's character now.
inline CharacterHandle playerCharacter() {
  return gameCall<CharacterHandle>(gameFunctionHash::playerCharacter);
}

// The hash by which the game names an asset or outfit category; `name` must outlive the call.
inline NameHash hashName(const char* name) {
  return gameCall<NameHash>(gameFunctionHash::hashName, name);
}

// Takes every piece of one outfit category off the character.
inline void removeOutfitCategory(CharacterHandle character, NameHash category, std::int32_t mode) {
  gameCall<void>(gameFunctionHash::removeOutfitCategory, character, category, mode);
}

// Puts on the character the piece made of these assets.
inline void applyOutfitAssets(CharacterHandle character, NameHash drawable, NameHash albedo,
                              NameHash normal, NameHash material, std::int32_t a, std::int32_t b,
                              std::int32_t c, std::int32_t d) {
  gameCall<void>(gameFunctionHash::applyOutfitAssets, character, drawable, albedo, normal, material,
                 a, b, c, d);
}

// Has the game rebuild the character's look after outfit changes.
inline void refreshCharacterLook(CharacterHandle character, std::int32_t a, std::int32_t b,
                                 std::int32_t c, std::int32_t d, std::int32_t e) {
  gameCall<void>(gameFunctionHash::refreshCharacterLook, character, a, b, c, d, e);
}

// The object (model) of the weapon the character carries at `slot`.
inline ObjectHandle weaponObjectAtSlot(CharacterHandle character, std::int32_t slot) {
  return gameCall<ObjectHandle>(gameFunctionHash::weaponObjectAtSlot, character, slot);
}

// Attaches `object` to bone `bone` of the character at an offset and rotation; `flags` are
// eight integers whose meaning is the game's.
struct AttachFlags {
  std::int32_t f1, f2, f3, f4, f5, f6, f7, f8;
};
struct Vector3 {
  float x, y, z;
};
inline void attachObjectToCharacter(ObjectHandle object, CharacterHandle character,
                                    std::int32_t bone, Vector3 offset, Vector3 rotation,
                                    const AttachFlags& flags) {
  gameCall<void>(gameFunctionHash::attachObjectToCharacter, object, character, bone, offset.x,
                 offset.y, offset.z, rotation.x, rotation.y, rotation.z, flags.f1, flags.f2,
                 flags.f3, flags.f4, flags.f5, flags.f6, flags.f7, flags.f8);
}

// Writes the hash of the weapon at a slot into `weaponHash`.
inline void weaponAtSlot(CharacterHandle character, std::int32_t* weaponHash, std::int32_t a,
                         std::int32_t b, std::int32_t c) {
  gameCall<void>(gameFunctionHash::weaponAtSlot, character, weaponHash, a, b, c);
}

// Two calls whose effect in the game is not known; only their being made is relied on.
inline void gameFunctionE9BD(CharacterHandle character, std::int32_t weaponHash) {
  gameCall<void>(gameFunctionHash::gameFunctionE9BD, character, weaponHash);
}
inline void gameFunction1B7C(std::uint32_t constant, std::int32_t value) {
  gameCall<void>(gameFunctionHash::gameFunction1B7C, constant, value);
}

// The number of outfit pieces the character wears now, reachable by indices 0 to count - 1.
inline std::int32_t outfitPieceCount(CharacterHandle character) {
  return gameCall<std::int32_t>(gameFunctionHash::outfitPieceCount, character);
}

// Writes the drawable, albedo, normal-map and material hashes of worn piece `index` into
// four separate 32-bit outputs.
inline void outfitPieceAssets(CharacterHandle character, std::int32_t index, std::int32_t* drawable,
                              std::int32_t* albedo, std::int32_t* normal, std::int32_t* material) {
  gameCall<void>(gameFunctionHash::outfitPieceAssets, character, index, drawable, albedo, normal,
                 material);
}
