// The cases, their null-game set-ups and their hand-written baselines.
#include "bench/bench_cases.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

#include "bench/null_game.h"
#include "holster/controller.h"
#include "holster/holster_pieces.h"
#include "holster/holster_upkeep.h"
#include "host/script_hook.h"
#include "input/hotkey_setting.h"
#include "input/key_events.h"

namespace {

namespace f = gameFunctionHash;
using nullgame::nullGame;

// Each set-up writes this state and the null game's globals, then the case's plug-in side runs on
// them through controllerPass or a toggle. The baselines never read it: they repeat the expected
// host calls from constants, so a change in the plug-in's calls has to be matched by hand in the
// bare functions below.
ControllerState benchState;

// ---- set-ups -------------------------------------------------------------------------------

enum class Outfit { complete, oneAmmo, twoMissing };

constexpr std::uint32_t fillerDrawable(int i) { return 0x0F000000u + static_cast<std::uint32_t>(i); }

// n worn pieces: unknown fillers first, then the holster pieces the case wears; with oneAmmo
// a pistol-ammo piece (the third name, so its test stops half-way) sits in the middle.
int ammoIndexOf(Outfit outfit, int n) { return outfit == Outfit::oneAmmo ? n / 2 : -1; }

// The last three places go to the holster pieces and n / 2 to the ammo piece, so n must be at
// least 7 to keep them apart: at 8 the ammo piece is at 4 and the holster at 5 to 7, but at 6 the
// ammo piece would overwrite the belt at 3.
void dressNullGame(Outfit outfit, int n) {
  const std::uint32_t frontCup = nullgame::nameHash(frontCupPiece.drawableName);
  for (int i = 0; i < n; ++i) nullGame.drawables[i] = fillerDrawable(i);
  // Only the cup is worn, which leaves the belt and the front cup for the audit to put back;
  // bareAudit applies exactly these two.
  if (outfit == Outfit::twoMissing) {
    nullGame.drawables[n - 1] = cupPiece.drawableHash;
  } else {
    nullGame.drawables[n - 3] = beltPiece.drawableHash;
    nullGame.drawables[n - 2] = cupPiece.drawableHash;
    nullGame.drawables[n - 1] = frontCup;
  }
  // The place must stay the one ammoIndexOf gives, since bareAudit uses that to choose where its
  // calls differ.
  if (outfit == Outfit::oneAmmo) nullGame.drawables[n / 2] = nullgame::nameHash(ammoPieceNames[2]);
  nullGame.pieceCount = n;
  // An address that happened to equal a filler would change the case's calls.
  for (const char* name : ammoPieceNames)
    if (nullgame::nameHash(name) - fillerDrawable(0) < nullgame::maxPieces) std::abort();
  // The subtraction is unsigned, so one comparison tests the whole range: 0x0F000005 gives 5 and
  // aborts, while a hash below 0x0F000000 wraps to a large number and passes.
  if (frontCup - fillerDrawable(0) < nullgame::maxPieces) std::abort();
}

// Wipes the key messages an earlier toggle case recorded, so that no case starts with a release
// pending.
void clearKeys() {
  for (KeyEvent& e : KeyEventTable) e.message.store(0);
}

void setUpUnequipped() {
  clearKeys();
  nullGame.clockStepPerRead = 0;
  benchState = {false, nullgame::playerHandle, nullGame.clock};
}

void setUpEquipped() {
  clearKeys();
  nullGame.clockStepPerRead = 0;
  benchState = {true, nullgame::playerHandle, nullGame.clock};
}

template <Outfit outfit, int n>
void setUpAudit() {
  setUpEquipped();
  dressNullGame(outfit, n);
  // Must follow setUpEquipped, which sets the step to 0. A step longer than the interval makes an
  // audit due on every pass, not just the first.
  nullGame.clockStepPerRead = auditIntervalTicks + 1;
}

// ---- the plug-in's side --------------------------------------------------------------------

void pluginPass() { controllerPass(benchState); }

// A toggle's own work, the state-file write left out (it is measured apart): the key
// message, its test, the outfit batch and its one refresh.
void releaseHotkey() {
  recordKeyEvent(static_cast<DWORD>(hotkeyCode), 1, 0, 0, 0, 1, 1);
}
// The release is recorded on every run because the outfit work depends on the key test; without it
// the plug-in would make none of the calls the baseline makes.
void pluginEquipToggle() {
  releaseHotkey();
  if (keyReleasedRecently(static_cast<std::uint32_t>(hotkeyCode), true)) {
    applyHolsterSet(benchState.player);
    refreshLook(benchState.player);
  }
}
void pluginUnequipToggle() {
  releaseHotkey();
  if (keyReleasedRecently(static_cast<std::uint32_t>(hotkeyCode), true)) {
    removeHolsterCategories(benchState.player);
    refreshLook(benchState.player);
  }
}

// ---- the baselines -------------------------------------------------------------------------

constexpr std::uint64_t player = nullgame::playerHandle;
constexpr std::uint64_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// Gives the output arguments somewhere valid to point; the baselines never read what is written
// here.
std::int32_t outputs[4];

void bareHashName(const char* name) {
  nativeInit(f::hashName);
  nativePush64(address(name));
  nativeCall();
}

void bareRemoveCategory(const char* category) {
  bareHashName(category);
  nativeInit(f::removeOutfitCategory);
  nativePush64(player);
  nativePush64(0x3F3E1BDA);
  nativePush64(1);
  nativeCall();
}

void bareRefresh() {
  nativeInit(f::refreshCharacterLook);
  nativePush64(player);
  for (int i = 0; i < 5; ++i) nativePush64(1);
  nativeCall();
}

// The pushed values are constants: which ones does not change what the calls cost.
void bareApply(const HolsterPiece& piece) {
  // A piece without a drawable name costs two hash calls instead of three.
  if (piece.drawableName != nullptr) bareHashName(piece.drawableName);
  bareHashName(piece.normalName);
  bareHashName(piece.albedoName);
  nativeInit(f::applyOutfitAssets);
  nativePush64(player);
  nativePush64(0x527BDCF0);
  nativePush64(0x4A7FF80D);
  nativePush64(0xF002C7E3);
  nativePush64(0x07FE09DC);
  for (int i = 0; i < 4; ++i) nativePush64(0);
  nativeCall();
}

void barePlayer() {
  nativeInit(f::playerCharacter);
  nativeCall();
}

// The number of pushes matters as well as the calls, because the trail folds in each slot count:
// 2, then 17 for the attachment, then 0 for the timer.
void bareUpkeep() {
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

// For 8 complete pieces this makes 69 calls: 4 before the loop, 8 for each piece and the closing
// timer read.
template <Outfit outfit, int n>
void bareAudit() {
  nativeInit(f::weaponAtSlot);
  nativePush64(player);
  nativePush64(address(&outputs[0]));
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
  const int ammoIndex = ammoIndexOf(outfit, n);
  for (int i = 0; i < n; ++i) {
    nativeInit(f::outfitPieceAssets);
    nativePush64(player);
    nativePush64(static_cast<std::uint32_t>(i));
    for (std::int32_t& out : outputs) nativePush64(address(&out));
    nativeCall();
    bareHashName(frontCupPiece.drawableName);
    // The ammo piece matches the third name, so its search ends after 3 hashes; any other piece is
    // tested against all 6.
    const int ammoNames = i == ammoIndex ? 3 : 6;
    for (int k = 0; k < ammoNames; ++k) bareHashName(ammoPieceNames[k]);
    // The removal takes two calls and the refresh one, which makes up for the three names not
    // hashed: oneAmmo has as many calls as complete, but a different sequence.
    if (i == ammoIndex) {
      bareRemoveCategory(ammoCategory);
      bareRefresh();
    }
  }
  if (outfit == Outfit::twoMissing) {
    bareApply(beltPiece);
    bareApply(frontCupPiece);
    bareRefresh();
  }
  nativeInit(f::gameTimer);
  nativeCall();
}

void baselineUnequipped() { barePlayer(); }

void baselineEquipped() {
  barePlayer();
  bareUpkeep();
}

template <Outfit outfit, int n>
void baselineAudit() {
  barePlayer();
  bareUpkeep();
  bareAudit<outfit, n>();
}

// There is no counterpart here to recording and testing the key, which make no host calls.
void baselineEquipToggle() {
  bareApply(beltPiece);
  bareApply(cupPiece);
  bareApply(frontCupPiece);
  bareRefresh();
}

void baselineUnequipToggle() {
  for (const char* category : holsterCategories) bareRemoveCategory(category);
  bareRefresh();
}

// n has to be a plain literal, as it is both pasted into the name and used as a template argument:
// complete with 8 gives audit_complete/8. Set-up and baseline get the same outfit and n from one
// place, so they cannot drift apart.
#define AUDIT_CASE(label, outfit, n)                                                    \
  {"audit_" label "/" #n, true, setUpAudit<Outfit::outfit, n>, pluginPass,              \
   baselineAudit<Outfit::outfit, n>}

// Each toggle starts from the opposite state: equipping from unequipped, unequipping from
// equipped.
const BenchCase cases[] = {
    {"pass_unequipped", true, setUpUnequipped, pluginPass, baselineUnequipped},
    {"pass_equipped_no_audit", true, setUpEquipped, pluginPass, baselineEquipped},
    AUDIT_CASE("complete", complete, 8),
    AUDIT_CASE("complete", complete, 32),
    AUDIT_CASE("complete", complete, 128),
    AUDIT_CASE("one_ammo", oneAmmo, 8),
    AUDIT_CASE("one_ammo", oneAmmo, 32),
    AUDIT_CASE("one_ammo", oneAmmo, 128),
    AUDIT_CASE("two_missing", twoMissing, 8),
    AUDIT_CASE("two_missing", twoMissing, 32),
    AUDIT_CASE("two_missing", twoMissing, 128),
    {"toggle_equip", false, setUpUnequipped, pluginEquipToggle, baselineEquipToggle},
    {"toggle_unequip", false, setUpEquipped, pluginUnequipToggle, baselineUnequipToggle},
};

}  // namespace

std::span<const BenchCase> benchCases() { return cases; }

NullGameMarks nullGameMarks() { return {nullGame.calls, nullGame.trail}; }

// Clears the counters only; the clock, the worn pieces and the controller's state stay as the
// set-up or the last run left them.
void resetNullGameMarks() {
  nullGame.calls = 0;
  nullGame.trail = 0;
}
