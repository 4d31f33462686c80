// The holster set: its three outfit pieces, the categories taken off with it, the pistol-ammo
// names the audit looks for, and the operations that put them on and take them off. No hash
// the game gives is kept: every name is hashed anew at each use.
#pragma once

#include <array>
#include <cstdint>

#include "plugin/game/game_functions.h"

// One outfit piece of the set. The belt and the cup have fixed drawable hashes; the front
// cup's drawable is given by name (drawableHash 0) and hashed at every use.
struct HolsterPiece {
  NameHash drawableHash;     // fixed drawable hash, or 0 when drawableName is set
  const char* drawableName;  // drawable name, or nullptr when drawableHash is set
  const char* albedoName;    // albedo texture ("_ab")
  const char* normalName;    // normal-map texture ("_nm")
  NameHash materialHash;
};

inline constexpr HolsterPiece beltPiece = {0x527BDCF0, nullptr,
                                           "player_zero_holster_belt_000_c0_000_ab",
                                           "player_zero_holster_belt_000_c0_000_nm", 0x07FE09DC};
inline constexpr HolsterPiece cupPiece = {0x2A7EF979, nullptr,
                                          "player_zero_holster_cup_000_c0_000_ab",
                                          "player_zero_holster_cup_000_c0_000_nm", 0xF093B642};
// The front cup wears the cup's textures and material; only its drawable differs.
inline constexpr HolsterPiece frontCupPiece = {0, "player_zero_holster_front_cup_000",
                                               "player_zero_holster_cup_000_c0_000_ab",
                                               "player_zero_holster_cup_000_c0_000_nm", 0xF093B642};

// The set in the order it is put on, and missing pieces are put back.
inline constexpr std::array<const HolsterPiece*, 3> holsterPieces = {&beltPiece, &cupPiece,
                                                                     &frontCupPiece};

// The categories taken off when the set is removed, in this order.
inline constexpr std::array<const char*, 3> holsterCategories = {"gunbelts", "holsters_right",
                                                                 "holsters_left"};

// The category that holds pistol ammunition, taken off while the set is worn.
inline constexpr const char* ammoCategory = "ammo_pistols";

// The pistol-ammo drawables, in the order the audit tests them.
inline constexpr std::array<const char*, 6> ammoPieceNames = {
    "player_zero_ammo_pistol_001", "player_zero_ammo_pistol_002", "player_zero_ammo_pistol_003",
    "player_zero_ammo_pistol_004", "player_zero_ammo_pistol_005", "player_zero_ammo_pistol_006"};

// The piece's drawable hash: the fixed one, or the game's hash of its drawable name, asked now.
// Inline, so that for the belt and the cup, whose hashes are fixed, it costs nothing.
inline NameHash drawableHashOf(const HolsterPiece& piece) {
  return piece.drawableName != nullptr ? hashName(piece.drawableName) : piece.drawableHash;
}

// Puts `piece` on the character. Does not refresh the look.
// Inline, so that where the piece is known its names and hashes become the calls' immediates.
inline void applyHolsterPiece(CharacterHandle character, const HolsterPiece& piece) {
  // Every hash comes from a finished call of its own before the apply call begins.
  const NameHash drawable = drawableHashOf(piece);
  const NameHash normal = hashName(piece.normalName);
  const NameHash albedo = hashName(piece.albedoName);
  applyOutfitAssets(character, drawable, albedo, normal, piece.materialHash, 0, 0, 0, 0);
}

// Puts belt, cup and front cup on, in that order. Does not refresh the look.
void applyHolsterSet(CharacterHandle character);

// Takes one outfit category off the character. Does not refresh the look.
inline void removeCategory(CharacterHandle character, const char* category) {
  removeOutfitCategory(character, hashName(category), 1);
}

// Takes "gunbelts", "holsters_right" and "holsters_left" off, whatever the character wears.
void removeHolsterCategories(CharacterHandle character);

// Has the game rebuild the character's look; called once after each batch of changes.
void refreshLook(CharacterHandle character);
