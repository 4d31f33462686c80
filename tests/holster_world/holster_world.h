// The holster plug-in's world for the bench: a model of the game as the plug-in sees it (a
// player, worn outfits filed by category, a weapon at slot 2 and the attachments made of
// objects), the game functions the model answers under the plug-in's own names, the steps
// and expectations that set and look at it, and the state file the trace follows. The
// holster's tests register it; a plug-in other than the holster set (or the sample written
// against this model) plays without it.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "bench/game.h"
#include "bench/world.h"

namespace sim {

// One outfit piece as the game keeps it on a character.
struct Piece {
  std::uint32_t drawable = 0, albedo = 0, normal = 0, material = 0;
  std::uint32_t category = 0;  // hash of the outfit category it is filed under
};

// The attachment the game last made of an object.
struct Attachment {
  std::int32_t object = 0, character = 0, bone = 0;
  float offset[3] = {}, rotation[3] = {};
  std::int32_t flags[8] = {};
};

// The model's state in one game.
struct HolsterModel {
  std::int32_t player = 1;
  std::int32_t weaponObject = 4242;      // what weaponObjectAtSlot answers for slot 2
  std::int32_t weaponHash = 0x169F59F7;  // what weaponAtSlot writes
  std::map<std::int32_t, std::vector<Piece>> outfits;
  std::map<std::int32_t, int> refreshes;  // refreshCharacterLook calls per character
  std::map<std::uint32_t, std::uint32_t> categoryOfDrawable;
  std::vector<Attachment> attachments;  // one an object, the latest at the back
  bool pieceCountOverridden = false;
  std::int32_t pieceCountOverride = 0;
};

// The model of that game, made with the holster pieces and pistol ammo filed under their
// categories the first time it is asked for.
HolsterModel& holsterModel(Game& g);

// The world: registered with addWorld by the programs that link it.
const World& holsterWorld();

// The holster plug-in's state file, relative to the game folder: the trace shows each change
// of it, and `show` its line 1.
inline constexpr const char* holsterStateFile = "Quorvantellisade/Quorvantellisade.dat";

// The model's answers (holster_model.cpp) and steps (holster_steps.cpp).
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
std::span<const WorldStep> holsterSteps();
std::span<const WorldExpectation> holsterExpectations();

// Outfit helpers on the installed game: the worn pieces of a character, and putting on by
// drawable (filed under CATEGORY when one is given) and looking for it.
std::vector<Piece>& worn(std::int32_t character);
void wear(std::int32_t character, std::uint32_t drawable, std::string_view category);
bool wears(std::int32_t character, std::uint32_t drawable);

}  // namespace sim
