// Same work: the plug-in's behaviour written as bare host calls, the way a careful programmer
// would write it without a generic invoker. Every result is read from the game and every test
// the plug-in must make is made: the key's entry, the equipped flag, the audit's clock, the
// drawable compares, the ammo names up to the first match.
#include <bit>

#include "perf/bench_cases.h"
#include "perf/side_calls.h"
#include "plugin/holster/holster_pieces.h"
#include "plugin/holster/holster_upkeep.h"
#include "interface/script_hook.h"
#include "plugin/input/hotkey_setting.h"
#include "plugin/input/key_events.h"

namespace sameWork {
namespace {

namespace f = gameFunctionHash;
// Widens from the unsigned 32-bit pattern, so the upper half of the slot is zero: -97.0f becomes
// 0x00000000C2C20000.
constexpr std::uint64_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// Keeps the low 32 bits of the result slot; each caller reads it before beginning another host
// call.
std::uint32_t low(const std::uint64_t* result) { return static_cast<std::uint32_t>(*result); }

// Hides the global hashName of game_functions.h, so the calls below come here. It is a complete
// host call of its own and must finish before another call's nativeInit.
std::uint32_t hashName(const char* name) {
  nativeInit(f::hashName);
  nativePush64(address(name));
  return low(nativeCall());
}

// Handles are passed as unsigned in these helpers because widening an int32_t copies its sign: -1
// would fill all 64 bits, while the uint32_t leaves the upper half zero.
void refresh(std::uint32_t player) {
  nativeInit(f::refreshCharacterLook);
  nativePush64(player);
  for (int i = 0; i < 5; ++i) nativePush64(1);
  nativeCall();
}

void removeCategory(std::uint32_t player, const char* category) {
  const std::uint32_t hash = hashName(category);
  nativeInit(f::removeOutfitCategory);
  nativePush64(player);
  nativePush64(hash);
  nativePush64(1);
  nativeCall();
}

void apply(std::uint32_t player, const HolsterPiece& piece) {
  // All hashes are taken before nativeInit opens the apply call. The drawable costs a hash call
  // only when the piece gives it by name, as the front cup does.
  const std::uint32_t drawable = piece.drawableName != nullptr ? hashName(piece.drawableName) : piece.drawableHash;
  const std::uint32_t normal = hashName(piece.normalName);
  const std::uint32_t albedo = hashName(piece.albedoName);
  nativeInit(f::applyOutfitAssets);
  nativePush64(player);
  nativePush64(drawable);
  nativePush64(albedo);
  nativePush64(normal);
  nativePush64(piece.materialHash);
  for (int i = 0; i < 4; ++i) nativePush64(0);
  nativeCall();
}

void audit(ControllerState& state, std::uint32_t player) {
  std::int32_t weapon = 0;
  nativeInit(f::weaponAtSlot);
  nativePush64(player);
  // The slot carries the address of a local, which the host fills during the call; the next call
  // passes the value on, or the initial zero if nothing was written.
  nativePush64(address(&weapon));
  nativePush64(0);
  nativePush64(3);
  nativePush64(1);
  nativeCall();
  nativeInit(f::gameFunctionE9BD);
  nativePush64(player);
  nativePush64(static_cast<std::uint32_t>(weapon));
  nativeCall();
  nativeInit(f::gameFunction1B7C);
  nativePush64(0xF4120C76);
  nativePush64(0);
  nativeCall();
  nativeInit(f::outfitPieceCount);
  nativePush64(player);
  // Made signed again, so a zero or negative count skips the loop and leaves the three flags
  // false.
  const auto count = static_cast<std::int32_t>(low(nativeCall()));
  bool belt = false, cup = false, frontCup = false;
  for (std::int32_t i = 0; i < count; ++i) {
    // Zeroed anew for each piece, so an output left unwritten cannot show the previous piece's
    // hash.
    std::int32_t drawableOut = 0, albedo = 0, normal = 0, material = 0;
    nativeInit(f::outfitPieceAssets);
    nativePush64(player);
    nativePush64(static_cast<std::uint32_t>(i));
    nativePush64(address(&drawableOut));
    nativePush64(address(&albedo));
    nativePush64(address(&normal));
    nativePush64(address(&material));
    nativeCall();
    const auto drawable = static_cast<std::uint32_t>(drawableOut);
    belt |= drawable == beltPiece.drawableHash;
    cup |= drawable == cupPiece.drawableHash;
    frontCup |= drawable == hashName(frontCupPiece.drawableName);
    // A piece matching the third name costs three hash calls here, then the removal and a refresh;
    // a piece matching none costs six.
    for (const char* name : ammoPieceNames) {
      if (hashName(name) != drawable) continue;
      removeCategory(player, ammoCategory);
      refresh(player);
      break;
    }
  }
  // One refresh covers all the pieces put back, and a complete set needs none.
  if (!(belt && cup && frontCup)) {
    if (!belt) apply(player, beltPiece);
    if (!cup) apply(player, cupPiece);
    if (!frontCup) apply(player, frontCupPiece);
    refresh(player);
  }
  // Read after the repairs, so the next interval is counted from the audit's end.
  nativeInit(f::gameTimer);
  state.lastAuditTime = static_cast<std::int32_t>(low(nativeCall()));
}

void upkeep(ControllerState& state, std::uint32_t player) {
  nativeInit(f::weaponObjectAtSlot);
  nativePush64(player);
  nativePush64(2);
  const std::uint32_t sidearm = low(nativeCall());
  // The slots keep the function's argument order: object, character, bone, offset, rotation, then
  // eight flags, 17 in all.
  nativeInit(f::attachObjectToCharacter);
  nativePush64(sidearm);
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
  const std::uint32_t now = low(nativeCall());
  // Both readings are subtracted as unsigned, so a wrapped clock still gives the true distance:
  // 0x7FFFFFD0 to 0x80000030 is 96.
  if (static_cast<std::int32_t>(now - static_cast<std::uint32_t>(state.lastAuditTime)) > auditIntervalTicks)
    audit(state, player);
}

void equip(std::uint32_t player) {
  apply(player, beltPiece);
  apply(player, cupPiece);
  apply(player, frontCupPiece);
}

void unequip(std::uint32_t player) {
  for (const char* category : holsterCategories) removeCategory(player, category);
}

}  // namespace

// The state file's write is left out of every side, as it is measured apart.
void pass(ControllerState& state) {
  nativeInit(f::playerCharacter);
  const std::uint32_t player = low(nativeCall());
  state.player = static_cast<std::int32_t>(player);
  if (entryReleasedRecently(*hotkeyEvent, true)) {
    if (state.equipped) unequip(player);
    else equip(player);
    state.equipped = !state.equipped;
    refresh(player);
  }
  // Sees the flag as the toggle left it, so the sidearm is attached in the same pass that equips.
  if (state.equipped) upkeep(state, player);
}

// Runs the equip half alone: the player comes from the state, and the equipped flag is neither
// read nor changed.
void toggle_equip(ControllerState& state) {
  releaseHotkey();
  if (entryReleasedRecently(*hotkeyEvent, true)) {
    equip(static_cast<std::uint32_t>(state.player));
    refresh(static_cast<std::uint32_t>(state.player));
  }
}

void toggle_unequip(ControllerState& state) {
  releaseHotkey();
  if (entryReleasedRecently(*hotkeyEvent, true)) {
    unequip(static_cast<std::uint32_t>(state.player));
    refresh(static_cast<std::uint32_t>(state.player));
  }
}

}  // namespace sameWork
