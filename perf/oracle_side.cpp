// The oracle: the host-call sequence of each case, with the game's answers known in advance.
// It reads no result and makes no test; every slot is pushed by a line of its own, with the
// value the plug-in must push (an answer of the null game where the plug-in pushes one).
// Its helpers are always inlined, so that each case is one flat sequence: the floor, with no
// call or return of its own.
#include <bit>

#include "perf/bench_cases.h"
#include "perf/null_game.h"
#include "perf/side_calls.h"
#include "plugin/holster/holster_pieces.h"
#include "interface/script_hook.h"

namespace oracle {
namespace {

namespace f = gameFunctionHash;
constexpr std::uint64_t player = nullgame::playerHandle;
constexpr std::uint64_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// The null game's answer for a name: its address.
std::uint64_t hashOf(const char* name) { return nullgame::nameHash(name); }
std::int32_t weaponOut, drawableOut, albedoOut, normalOut, materialOut;

[[gnu::always_inline]] inline void hashName(const char* name) {
  nativeInit(f::hashName);
  nativePush64(address(name));
  nativeCall();
}

[[gnu::always_inline]] inline void removeCategory(const char* category) {
  hashName(category);
  nativeInit(f::removeOutfitCategory);
  nativePush64(player);
  nativePush64(hashOf(category));
  nativePush64(1);
  nativeCall();
}

[[gnu::always_inline]] inline void refresh() {
  nativeInit(f::refreshCharacterLook);
  nativePush64(player);
  nativePush64(1);
  nativePush64(1);
  nativePush64(1);
  nativePush64(1);
  nativePush64(1);
  nativeCall();
}

[[gnu::always_inline]] inline void apply(const HolsterPiece& piece) {
  if (piece.drawableName != nullptr) hashName(piece.drawableName);
  hashName(piece.normalName);
  hashName(piece.albedoName);
  nativeInit(f::applyOutfitAssets);
  nativePush64(player);
  nativePush64(piece.drawableName != nullptr ? hashOf(piece.drawableName) : piece.drawableHash);
  nativePush64(hashOf(piece.albedoName));
  nativePush64(hashOf(piece.normalName));
  nativePush64(piece.materialHash);
  nativePush64(0);
  nativePush64(0);
  nativePush64(0);
  nativePush64(0);
  nativeCall();
}

[[gnu::always_inline]] inline void playerCharacter() {
  nativeInit(f::playerCharacter);
  nativeCall();
}

[[gnu::always_inline]] inline void upkeep() {
  nativeInit(f::weaponObjectAtSlot);
  nativePush64(player);
  nativePush64(2);
  nativeCall();
  nativeInit(f::attachObjectToCharacter);
  nativePush64(nullgame::sidearmObject);
  nativePush64(player);
  nativePush64(61);
  nativePush64(bits(0.052f));
  nativePush64(bits(-0.023f));
  nativePush64(bits(0.147f));
  nativePush64(bits(-97.0f));
  nativePush64(bits(10.0f));
  nativePush64(bits(-2.0f));
  nativePush64(0);
  nativePush64(1);
  nativePush64(0);
  nativePush64(0);
  nativePush64(0);
  nativePush64(1);
  nativePush64(0);
  nativePush64(1);
  nativeCall();
  nativeInit(f::gameTimer);
  nativeCall();
}

// The walk's calls for one piece: its assets, the front cup's hash, then the ammo names up to
// the first that matches.
template <bool ammo>
[[gnu::always_inline]] inline void piece(std::uint32_t index) {
  nativeInit(f::outfitPieceAssets);
  nativePush64(player);
  nativePush64(index);
  nativePush64(address(&drawableOut));
  nativePush64(address(&albedoOut));
  nativePush64(address(&normalOut));
  nativePush64(address(&materialOut));
  nativeCall();
  hashName(frontCupPiece.drawableName);
  hashName(ammoPieceNames[0]);
  hashName(ammoPieceNames[1]);
  hashName(ammoPieceNames[2]);
  if constexpr (ammo) {
    removeCategory(ammoCategory);
    refresh();
  } else {
    hashName(ammoPieceNames[3]);
    hashName(ammoPieceNames[4]);
    hashName(ammoPieceNames[5]);
  }
}

template <Outfit outfit, int n>
void audit() {
  nativeInit(f::weaponAtSlot);
  nativePush64(player);
  nativePush64(address(&weaponOut));
  nativePush64(0);
  nativePush64(3);
  nativePush64(1);
  nativeCall();
  nativeInit(f::gameFunctionE9BD);
  nativePush64(player);
  nativePush64(nullgame::sidearmHash);
  nativeCall();
  nativeInit(f::gameFunction1B7C);
  nativePush64(0xF4120C76);
  nativePush64(0);
  nativeCall();
  nativeInit(f::outfitPieceCount);
  nativePush64(player);
  nativeCall();
  // The walk over the n pieces is the game's outfit, not a loop over pushes.
  constexpr int ammoIndex = ammoIndexOf(outfit, n);
  for (int i = 0; i < ammoIndex; ++i) piece<false>(static_cast<std::uint32_t>(i));
  if constexpr (ammoIndex >= 0) piece<true>(ammoIndex);
  for (int i = ammoIndex + 1; i < n; ++i) piece<false>(static_cast<std::uint32_t>(i));
  if constexpr (outfit == Outfit::twoMissing) {
    apply(beltPiece);
    apply(frontCupPiece);
    refresh();
  }
  nativeInit(f::gameTimer);
  nativeCall();
}

}  // namespace

void pass_unequipped(ControllerState&) { playerCharacter(); }

void pass_equipped(ControllerState&) {
  playerCharacter();
  upkeep();
}

template <Outfit outfit, int n>
void pass_audit(ControllerState&) {
  playerCharacter();
  upkeep();
  audit<outfit, n>();
}

#define ORACLE_AUDITS(outfit)                                         \
  template void pass_audit<Outfit::outfit, 8>(ControllerState&);     \
  template void pass_audit<Outfit::outfit, 32>(ControllerState&);    \
  template void pass_audit<Outfit::outfit, 128>(ControllerState&);
ORACLE_AUDITS(complete)
ORACLE_AUDITS(oneAmmo)
ORACLE_AUDITS(twoMissing)

void toggle_equip(ControllerState&) {
  releaseHotkey();
  apply(beltPiece);
  apply(cupPiece);
  apply(frontCupPiece);
  refresh();
}

void toggle_unequip(ControllerState&) {
  releaseHotkey();
  removeCategory(holsterCategories[0]);
  removeCategory(holsterCategories[1]);
  removeCategory(holsterCategories[2]);
  refresh();
}

}  // namespace oracle
