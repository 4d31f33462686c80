// The peer-style sides: the plug-in's holster logic, call for call, over the invoker of
// perf/peer_invoker.h, once with each of its two contexts.
#include <type_traits>

#include "perf/bench_cases.h"
#include "perf/peer_invoker.h"
#include "perf/side_calls.h"
#include "plugin/holster/holster_pieces.h"
#include "plugin/holster/holster_upkeep.h"
#include "plugin/input/hotkey_setting.h"
#include "plugin/input/key_events.h"

namespace {

namespace f = gameFunctionHash;

// C decides only when the slots reach the host; calls, order and arguments are the same for both
// contexts. Within the struct, hashName and removeCategory hide the global functions of those
// names, so hashing goes through C too.
template <typename C>
struct Peer {
  static std::uint32_t hashName(const char* name) { return invoke<C, std::uint32_t>(f::hashName, name); }

  static void refresh(std::int32_t player) {
    invoke<C, void>(f::refreshCharacterLook, player, 1, 1, 1, 1, 1);
  }

  // hashName runs while the arguments are evaluated, before invoke constructs its context.
  // ImmediateContext calls nativeInit in its constructor, so a hash call made any later would fall
  // inside the open call.
  static void removeCategory(std::int32_t player, const char* category) {
    invoke<C, void>(f::removeOutfitCategory, player, hashName(category), 1);
  }

  // Hashes are asked for as drawable, normal, albedo but passed as drawable, albedo, normal. The
  // belt and the cup take three game calls each and the front cup four, so equip makes ten.
  static void apply(std::int32_t player, const HolsterPiece& piece) {
    const std::uint32_t drawable = piece.drawableName != nullptr ? hashName(piece.drawableName) : piece.drawableHash;
    const std::uint32_t normal = hashName(piece.normalName);
    const std::uint32_t albedo = hashName(piece.albedoName);
    invoke<C, void>(f::applyOutfitAssets, player, drawable, albedo, normal, piece.materialHash, 0, 0, 0, 0);
  }

  static void equip(std::int32_t player) {
    for (const HolsterPiece* piece : holsterPieces) apply(player, *piece);
  }

  static void unequip(std::int32_t player) {
    for (const char* category : holsterCategories) removeCategory(player, category);
  }

  static void audit(ControllerState& state, std::int32_t player) {
    std::int32_t weapon = 0;
    invoke<C, void>(f::weaponAtSlot, player, &weapon, 0, 3, 1);
    invoke<C, void>(f::gameFunctionE9BD, player, weapon);
    invoke<C, void>(f::gameFunction1B7C, 0xF4120C76u, 0);
    const auto count = invoke<C, std::int32_t>(f::outfitPieceCount, player);
    bool belt = false, cup = false, frontCup = false;
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t drawableOut = 0, albedo = 0, normal = 0, material = 0;
      invoke<C, void>(f::outfitPieceAssets, player, i, &drawableOut, &albedo, &normal, &material);
      const auto drawable = static_cast<std::uint32_t>(drawableOut);
      belt |= drawable == beltPiece.drawableHash;
      cup |= drawable == cupPiece.drawableHash;
      // The |= does not short-circuit, so the name is hashed again for each worn piece, even after
      // the front cup has been found.
      frontCup |= drawable == hashName(frontCupPiece.drawableName);
      for (const char* name : ammoPieceNames) {
        if (hashName(name) != drawable) continue;
        removeCategory(player, ammoCategory);
        refresh(player);
        break;
      }
    }
    // Puts back only what is missing, with one refresh for the batch. A count of zero leaves the
    // three flags false and applies the whole set.
    if (!(belt && cup && frontCup)) {
      if (!belt) apply(player, beltPiece);
      if (!cup) apply(player, cupPiece);
      if (!frontCup) apply(player, frontCupPiece);
      refresh(player);
    }
    state.lastAuditTime = invoke<C, std::int32_t>(f::gameTimer);
  }

  static void upkeep(ControllerState& state, std::int32_t player) {
    const auto sidearm = invoke<C, std::int32_t>(f::weaponObjectAtSlot, player, 2);
    // A float fills the low four bytes of its slot and the rest stays zero: 10.0f goes in as
    // 0x0000000041200000.
    invoke<C, void>(f::attachObjectToCharacter, sidearm, player, 61, 0.052f, -0.023f, 0.147f, -97.0f,
                    10.0f, -2.0f, 0, 1, 0, 0, 0, 1, 0, 1);
    const auto now = invoke<C, std::int32_t>(f::gameTimer);
    // Subtracting as unsigned keeps the difference right when the clock wraps: from 2147483600 to
    // -2147483600 it is 96. A difference equal to the interval does not audit yet.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(state.lastAuditTime)) >
        auditIntervalTicks)
      audit(state, player);
  }

  static void pass(ControllerState& state) {
    const auto player = invoke<C, std::int32_t>(f::playerCharacter);
    state.player = player;
    if (entryReleasedRecently(*hotkeyEvent, true)) {
      if (state.equipped) unequip(player);
      else equip(player);
      state.equipped = !state.equipped;
      refresh(player);
    }
    // Tests the flag after the toggle, so a pass that equips also runs the upkeep and one that
    // unequips skips it.
    if (state.equipped) upkeep(state, player);
  }

  // Works on the player already stored in the state and leaves state.equipped as it was, so
  // repeated runs stay on the equip half.
  static void toggleEquip(ControllerState& state) {
    releaseHotkey();
    if (entryReleasedRecently(*hotkeyEvent, true)) {
      equip(state.player);
      refresh(state.player);
    }
  }

  static void toggleUnequip(ControllerState& state) {
    releaseHotkey();
    if (entryReleasedRecently(*hotkeyEvent, true)) {
      unequip(state.player);
      refresh(state.player);
    }
  }
};

}  // namespace

namespace peerContext {
void pass(ControllerState& s) { Peer<ImmediateContext>::pass(s); }
void toggle_equip(ControllerState& s) { Peer<ImmediateContext>::toggleEquip(s); }
void toggle_unequip(ControllerState& s) { Peer<ImmediateContext>::toggleUnequip(s); }
}  // namespace peerContext

namespace peerBuffered {
// BufferedContext has room for 32 slots; the longest call here, the attach in upkeep, fills 17.
void pass(ControllerState& s) { Peer<BufferedContext>::pass(s); }
void toggle_equip(ControllerState& s) { Peer<BufferedContext>::toggleEquip(s); }
void toggle_unequip(ControllerState& s) { Peer<BufferedContext>::toggleUnequip(s); }
}  // namespace peerBuffered
