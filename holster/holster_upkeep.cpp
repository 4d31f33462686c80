// The per-frame upkeep of the worn holster set and the outfit audit.
#include "holster/holster_upkeep.h"

#include "holster/holster_pieces.h"

namespace {

// The weapon query and two fixed calls that come before every outfit walk.
constexpr std::int32_t weaponQueryArguments[3] = {0, 3, 1};
constexpr std::uint32_t fixedCallConstant = 0xF4120C76;

bool isPistolAmmo(NameHash drawable) {
  // Hash the names one by one and stop at the first match: a name is asked for only when
  // every name before it failed.
  for (const char* name : ammoPieceNames)
    if (hashName(name) == drawable) return true;
  return false;
}

}  // namespace

void holsterUpkeep(ControllerState& state) {
  // Re-attach the sidearm every frame so it stays on the hip whatever the game does with it.
  ObjectHandle sidearm = weaponObjectAtSlot(state.player, sidearmSlot);
  attachObjectToCharacter(sidearm, state.player, holsterBoneIndex, holsterAttachOffset,
                          holsterAttachRotation, holsterAttachFlags);

  // The clock may wrap: the difference is taken modulo 2^32 and read as signed.
  auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(gameTimer()) -
                                           static_cast<std::uint32_t>(state.lastAuditTime));
  if (elapsed > auditIntervalTicks) auditOutfit(state);
}

void auditOutfit(ControllerState& state) {
  const CharacterHandle player = state.player;

  std::int32_t weaponHash = 0;
  weaponAtSlot(player, &weaponHash, weaponQueryArguments[0], weaponQueryArguments[1],
               weaponQueryArguments[2]);
  gameFunctionE9BD(player, weaponHash);
  gameFunction1B7C(fixedCallConstant, 0);

  // The count is read once: removals during the walk do not shorten it.
  const std::int32_t count = outfitPieceCount(player);
  bool present[holsterPieces.size()] = {};  // indexed like holsterPieces
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t drawableOut = 0, albedo = 0, normal = 0, material = 0;
    outfitPieceAssets(player, i, &drawableOut, &albedo, &normal, &material);
    const auto drawable = static_cast<NameHash>(drawableOut);

    // Only the front cup costs a hashName here; the belt and cup hashes are fixed.
    for (std::size_t k = 0; k < holsterPieces.size(); ++k)
      if (drawable == drawableHashOf(*holsterPieces[k])) present[k] = true;
    if (isPistolAmmo(drawable)) {
      removeCategory(player, ammoCategory);
      refreshLook(player);
    }
  }

  if (!(present[0] && present[1] && present[2])) {
    for (std::size_t k = 0; k < holsterPieces.size(); ++k)
      if (!present[k]) applyHolsterPiece(player, *holsterPieces[k]);
    refreshLook(player);
  }

  state.lastAuditTime = gameTimer();
}
