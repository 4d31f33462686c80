// The holster world's model: a clock, a player, worn outfits, a weapon at slot 2 and
// attachments, enough to answer the script functions the plug-in calls.
#include "tests/holster_world/holster_world.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "bench/jenkins_hash.h"

namespace sim {

namespace {

struct Filing {
  std::uint32_t drawable;
  const char* category;
};

// The belt and the cup have fixed drawable hashes; every other drawable is a name's hash.
const Filing filings[] = {
    {0x527BDCF0, "gunbelts"},
    {0x2A7EF979, "holsters_right"},
    {jenkinsHash("player_zero_holster_front_cup_000"), "holsters_left"},
    {jenkinsHash("player_zero_ammo_pistol_001"), "ammo_pistols"},
    {jenkinsHash("player_zero_ammo_pistol_002"), "ammo_pistols"},
    {jenkinsHash("player_zero_ammo_pistol_003"), "ammo_pistols"},
    {jenkinsHash("player_zero_ammo_pistol_004"), "ammo_pistols"},
    {jenkinsHash("player_zero_ammo_pistol_005"), "ammo_pistols"},
    {jenkinsHash("player_zero_ammo_pistol_006"), "ammo_pistols"},
};

std::int32_t* outputAt(std::uint64_t slot) {
  return reinterpret_cast<std::int32_t*>(static_cast<std::uintptr_t>(slot));
}

void write32(std::uint64_t slot, std::uint32_t value) {
  // Exactly four bytes: the plug-in's output integers are 32 bits wide.
  std::memcpy(outputAt(slot), &value, 4);
  game().building.written.push_back(value);
}

void putOn(HolsterModel& g, std::int32_t character, Piece piece) {
  auto found = g.categoryOfDrawable.find(piece.drawable);
  piece.category = found == g.categoryOfDrawable.end() ? 0 : found->second;
  std::vector<Piece>& pieces = g.outfits[character];
  // A new piece replaces whatever the character wore in its category.
  if (piece.category != 0)
    std::erase_if(pieces, [&](const Piece& p) { return p.category == piece.category; });
  pieces.push_back(piece);
}

std::int32_t pieceCount(HolsterModel& g, std::int32_t character) {
  if (g.pieceCountOverridden) return g.pieceCountOverride;
  return static_cast<std::int32_t>(g.outfits[character].size());
}

}  // namespace

HolsterModel& holsterModel(Game& g) {
  if (!g.worldState) {
    auto made = std::make_shared<HolsterModel>();
    // The holster pieces and the pistol-ammo drawables, filed under the categories the game
    // takes them off by. The game's own assignment is not known; this one is the model's.
    for (const Filing& f : filings) made->categoryOfDrawable[f.drawable] = jenkinsHash(f.category);
    g.worldState = made;
  }
  return *static_cast<HolsterModel*>(g.worldState.get());
}

namespace {
std::int32_t i32(const GameCall& call, std::size_t i) { return static_cast<std::int32_t>(call.slots[i]); }
std::uint32_t u32(const GameCall& call, std::size_t i) { return static_cast<std::uint32_t>(call.slots[i]); }
}  // namespace

std::uint64_t answerPlayerCharacter(Game& g, GameCall&) { return static_cast<std::uint32_t>(holsterModel(g).player); }

std::uint64_t answerHashName(Game&, GameCall& call) {
  return jenkinsHash(call.nameArgument);  // the host read the name while the call was made
}

std::uint64_t answerRemoveOutfitCategory(Game& g, GameCall& call) {
  std::erase_if(holsterModel(g).outfits[i32(call, 0)], [&](const Piece& p) { return p.category == u32(call, 1); });
  return 0;
}

std::uint64_t answerApplyOutfitAssets(Game& g, GameCall& call) {
  putOn(holsterModel(g), i32(call, 0), Piece{u32(call, 1), u32(call, 2), u32(call, 3), u32(call, 4), 0});
  return 0;
}

std::uint64_t answerRefreshCharacterLook(Game& g, GameCall& call) {
  ++holsterModel(g).refreshes[i32(call, 0)];
  return 0;
}

std::uint64_t answerWeaponObjectAtSlot(Game& g, GameCall& call) {
  return i32(call, 1) == 2 ? static_cast<std::uint32_t>(holsterModel(g).weaponObject) : 0;
}

std::uint64_t answerAttachObjectToCharacter(Game& g, GameCall& call) {
  Attachment a;
  a.object = i32(call, 0);
  a.character = i32(call, 1);
  a.bone = i32(call, 2);
  for (int k = 0; k < 3; ++k) a.offset[k] = call.real(static_cast<std::size_t>(3 + k));
  for (int k = 0; k < 3; ++k) a.rotation[k] = call.real(static_cast<std::size_t>(6 + k));
  for (int k = 0; k < 8; ++k) a.flags[k] = i32(call, static_cast<std::size_t>(9 + k));
  // The game keeps one attachment an object: the latest, at the back.
  std::erase_if(holsterModel(g).attachments, [&](const Attachment& old) { return old.object == a.object; });
  holsterModel(g).attachments.push_back(a);
  return 0;
}

std::uint64_t answerWeaponAtSlot(Game& g, GameCall& call) {
  write32(call.slots[1], static_cast<std::uint32_t>(holsterModel(g).weaponHash));
  return 0;
}

std::uint64_t answerOutfitPieceCount(Game& g, GameCall& call) {
  return static_cast<std::uint32_t>(pieceCount(holsterModel(g), i32(call, 0)));
}

std::uint64_t answerOutfitPieceAssets(Game& g, GameCall& call) {
  const std::vector<Piece>& pieces = holsterModel(g).outfits[i32(call, 0)];
  Piece p;
  const std::int32_t index = i32(call, 1);
  if (index >= 0 && static_cast<std::size_t>(index) < pieces.size()) p = pieces[static_cast<std::size_t>(index)];
  write32(call.slots[2], p.drawable);
  write32(call.slots[3], p.albedo);
  write32(call.slots[4], p.normal);
  write32(call.slots[5], p.material);
  return 0;
}

std::vector<Piece>& worn(std::int32_t character) { return holsterModel(game()).outfits[character]; }

void wear(std::int32_t character, std::uint32_t drawable, std::string_view category) {
  HolsterModel& g = holsterModel(game());
  if (!category.empty()) g.categoryOfDrawable[drawable] = jenkinsHash(category);
  putOn(g, character, Piece{drawable, 0x11111111, 0x22222222, 0x33333333, 0});
}

bool wears(std::int32_t character, std::uint32_t drawable) {
  const std::vector<Piece>& pieces = holsterModel(game()).outfits[character];
  return std::any_of(pieces.begin(), pieces.end(),
                     [&](const Piece& p) { return p.drawable == drawable; });
}

}  // namespace sim
