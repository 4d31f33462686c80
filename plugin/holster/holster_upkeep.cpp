// The per-frame upkeep of the worn holster set and the outfit audit.
#include "plugin/holster/holster_upkeep.h"

#include <utility>

#include "plugin/holster/holster_pieces.h"

namespace {

// The weapon query and two fixed calls that come before every outfit walk.
constexpr std::int32_t weaponQueryArguments[3] = {0, 3, 1};
constexpr std::uint32_t fixedCallConstant = 0xF4120C76;

// Hash the names one by one and stop at the first match: a name is asked for only when every
// name before it failed. Written out at compile time: the walk asks this of every worn piece.
template <std::size_t... name>
bool isPistolAmmo(NameHash drawable, std::index_sequence<name...>) {
  return ((hashName(ammoPieceNames[name]) == drawable) || ...);
}
bool isPistolAmmo(NameHash drawable) {
  return isPistolAmmo(drawable, std::make_index_sequence<ammoPieceNames.size()>());
}

// Out of the walk's line: nearly every piece is not pistol ammo, and the walk keeps its
// registers for the pieces that are not.
[[gnu::noinline, gnu::cold]] void takeOffPistolAmmo(CharacterHandle player) {
  removeCategory(player, ammoCategory);
  refreshLook(player);
}

}  // namespace

void holsterUpkeep(ControllerState& state) {
  // A local: read through the reference, it would be loaded again after every host call,
  // which the compiler must assume may change it.
  const CharacterHandle player = state.player;
  // Re-attach the sidearm every frame so it stays on the hip whatever the game does with it.
  const ObjectHandle sidearm = weaponObjectAtSlot(player, sidearmSlot);
  attachObjectToCharacter(sidearm, player, holsterBoneIndex, holsterAttachOffset,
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

  // The count is read once: removals during the walk do not shorten it. A count of 0 or
  // below walks nothing; the index then runs unsigned, which costs the walk fewer steps.
  const std::int32_t count = outfitPieceCount(player);
  const std::uint32_t pieces = count > 0 ? static_cast<std::uint32_t>(count) : 0;
  bool beltWorn = false, cupWorn = false, frontCupWorn = false;
  for (std::uint32_t i = 0; i < pieces; ++i) {
    // Only the drawable is read; the game writes all four.
    std::int32_t drawableOut = 0, albedo, normal, material;
    outfitPieceAssets(player, static_cast<std::int32_t>(i), &drawableOut, &albedo, &normal,
                      &material);
    const auto drawable = static_cast<NameHash>(drawableOut);

    // Written out, piece by piece in the set's order. The belt's and the cup's hashes are
    // fixed, so they are a switch's cases; only the front cup costs a hashName here.
    static_assert(beltPiece.drawableName == nullptr && cupPiece.drawableName == nullptr,
                  "the belt and the cup are tested by their fixed hashes");
    switch (drawable) {
      case beltPiece.drawableHash:
        beltWorn = true;
        break;
      case cupPiece.drawableHash:
        cupWorn = true;
        break;
      default:
        break;
    }
    if (drawable == drawableHashOf(frontCupPiece)) frontCupWorn = true;
    if (isPistolAmmo(drawable)) takeOffPistolAmmo(player);
  }

  if (!(beltWorn && cupWorn && frontCupWorn)) {
    if (!beltWorn) applyHolsterPiece(player, beltPiece);
    if (!cupWorn) applyHolsterPiece(player, cupPiece);
    if (!frontCupWorn) applyHolsterPiece(player, frontCupPiece);
    refreshLook(player);
  }

  state.lastAuditTime = gameTimer();
}
