// The cases, their null-game set-ups and the plug-in's side of each.
#include "perf/bench_cases.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "perf/null_game.h"
#include "perf/side_calls.h"
#include "plugin/holster/controller.h"
#include "plugin/holster/holster_pieces.h"
#include "plugin/holster/holster_upkeep.h"
#include "plugin/input/hotkey_setting.h"
#include "plugin/input/key_events.h"
#include "plugin/state/number_file.h"

namespace {

using nullgame::nullGame;

// The set-ups overwrite this one object and benchState hands out the same one, so whatever a run
// changes in it lasts until the next set-up.
ControllerState state;

// ---- set-ups -------------------------------------------------------------------------------

constexpr std::uint32_t fillerDrawable(int i) { return 0x0F000000u + static_cast<std::uint32_t>(i); }

// Fills slots 0 to n - 1 with fillers, then writes the holster pieces over the last ones. With n =
// 8, a complete outfit has belt, cup and front cup in slots 5, 6 and 7, while twoMissing has only
// the cup, in slot 7. n must be at least 3, or the first index goes negative.
void dressNullGame(Outfit outfit, int n) {
  const std::uint32_t frontCup = nullgame::nameHash(frontCupPiece.drawableName);
  for (int i = 0; i < n; ++i) nullGame.drawables[i] = fillerDrawable(i);
  if (outfit == Outfit::twoMissing) {
    nullGame.drawables[n - 1] = cupPiece.drawableHash;
  } else {
    nullGame.drawables[n - 3] = beltPiece.drawableHash;
    nullGame.drawables[n - 2] = cupPiece.drawableHash;
    nullGame.drawables[n - 1] = frontCup;
  }
  if (outfit == Outfit::oneAmmo) nullGame.drawables[ammoIndexOf(outfit, n)] = nullgame::nameHash(ammoPieceNames[ammoNameIndex]);
  // Slots from n on keep what a larger case wrote before; only the count leaves them out.
  nullGame.pieceCount = n;
  // An address that happened to equal a filler would change the case's calls.
  for (const char* name : ammoPieceNames)
    if (nullgame::nameHash(name) - fillerDrawable(0) < nullgame::maxPieces) std::abort();
  // The subtraction is unsigned, so one comparison tests both ends of the filler range: a hash of
  // 0x0EFFFFFF wraps to 0xFFFFFFFF and passes.
  if (frontCup - fillerDrawable(0) < nullgame::maxPieces) std::abort();
}

void clearKeys() {
  for (KeyEvent& e : KeyEventTable) e.message.store(0);
}

// Every set-up starts the clock anew, so that each side of a case sees the same readings.
void setUpUnequipped() {
  clearKeys();
  nullGame.clock = 0;
  nullGame.clockStepPerRead = 0;
  // The third member copies the clock, so this comes after the reset to 0.
  state = {false, nullgame::playerHandle, nullGame.clock};
}

void setUpEquipped() {
  clearKeys();
  nullGame.clock = 0;
  nullGame.clockStepPerRead = 0;
  state = {true, nullgame::playerHandle, nullGame.clock};
}

template <Outfit outfit, int n>
void setUpAudit() {
  setUpEquipped();
  dressNullGame(outfit, n);
  // Must follow setUpEquipped, which puts the step back to 0.
  nullGame.clockStepPerRead = auditIntervalTicks + 1;
}

// ---- the plug-in's side --------------------------------------------------------------------
// A pass is controllerPass itself. A toggle is the key message, its test, the outfit batch and
// its one refresh: the state-file write is left out (it is measured apart).

void pluginEquipToggle(ControllerState& s) {
  // The release has to be recorded before it is tested. Neither toggle changes s.equipped;
  // togglesFollowTheController sets it by hand.
  releaseHotkey();
  if (entryReleasedRecently(*hotkeyEvent, true)) {
    applyHolsterSet(s.player);
    refreshLook(s.player);
  }
}

void pluginUnequipToggle(ControllerState& s) {
  releaseHotkey();
  if (entryReleasedRecently(*hotkeyEvent, true)) {
    removeHolsterCategories(s.player);
    refreshLook(s.player);
  }
}

// The label and size are joined as text, so "complete" and 8 give audit_complete/8.
#define AUDIT_CASE(label, outfit, n)                                                            \
  {"audit_" label "/" #n, true, setUpAudit<Outfit::outfit, n>,                                  \
   {controllerPass, oracle::pass_audit<Outfit::outfit, n>, sameWork::pass, peerContext::pass, \
    peerBuffered::pass}}

// Each row lists its sides in the same order, since they are picked by index. The "toggle_" prefix
// matters too: togglesFollowTheController finds its cases by it.
const BenchCase cases[] = {
    {"pass_unequipped", true, setUpUnequipped,
     {controllerPass, oracle::pass_unequipped, sameWork::pass, peerContext::pass, peerBuffered::pass}},
    {"pass_equipped_no_audit", true, setUpEquipped,
     {controllerPass, oracle::pass_equipped, sameWork::pass, peerContext::pass, peerBuffered::pass}},
    AUDIT_CASE("complete", complete, 8),
    AUDIT_CASE("complete", complete, 32),
    AUDIT_CASE("complete", complete, 128),
    AUDIT_CASE("one_ammo", oneAmmo, 8),
    AUDIT_CASE("one_ammo", oneAmmo, 32),
    AUDIT_CASE("one_ammo", oneAmmo, 128),
    AUDIT_CASE("two_missing", twoMissing, 8),
    AUDIT_CASE("two_missing", twoMissing, 32),
    AUDIT_CASE("two_missing", twoMissing, 128),
    {"toggle_equip", false, setUpUnequipped,
     {pluginEquipToggle, oracle::toggle_equip, sameWork::toggle_equip, peerContext::toggle_equip,
      peerBuffered::toggle_equip}},
    {"toggle_unequip", false, setUpEquipped,
     {pluginUnequipToggle, oracle::toggle_unequip, sameWork::toggle_unequip, peerContext::toggle_unequip,
      peerBuffered::toggle_unequip}},
};

}  // namespace

std::span<const BenchCase> benchCases() { return cases; }

ControllerState& benchState() { return state; }

// A hotkey code outside 0 to 254 records nothing: -1 becomes 4294967295 here, beyond the key
// table.
void releaseHotkey() { recordKeyEvent(static_cast<DWORD>(hotkeyCode), 1, 0, 0, 0, 1, 1); }

// Records the calls of each measured toggle, of the upkeep after it and of a real controllerPass
// from the same start, then compares them in order.
bool togglesFollowTheController() {
  namespace fs = std::filesystem;
  const fs::path saved = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("quorvantellisade-bench-toggles-" + std::to_string(::getpid()));
  fs::create_directories(folder / "Quorvantellisade");
  fs::current_path(folder);
  bool follow = true;
  for (const BenchCase& c : cases) {
    if (!std::string_view(c.name).starts_with("toggle_")) continue;
    std::vector<nullgame::CallRecord> measured, upkeep, controller;
    c.setUp();
    // Read before the side runs, while state still holds the set-up's value.
    const bool equipping = !state.equipped;
    nullgame::nullGame.recording = &measured;
    c.sides[pluginSide](state);
    // What the pass's upkeep calls after the toggle, from the state the toggle leaves.
    state.equipped = equipping;
    nullgame::nullGame.recording = &upkeep;
    if (equipping) holsterUpkeep(state);
    // Undoes what the measured run and the upkeep left, so the controller starts from the same
    // state, keys and clock.
    c.setUp();
    // Written after the set-up, so the file agrees with the state before the toggle.
    if (std::FILE* file = std::fopen(stateFilePath, "wb")) {
      std::fputs(state.equipped ? "1\r\n" : "0\r\n", file);
      std::fclose(file);
    }
    nullgame::nullGame.recording = &controller;
    releaseHotkey();
    controllerPass(state);
    // The lists die with this iteration, so the recorder must not keep pointing at one.
    nullgame::nullGame.recording = nullptr;
    // The controller's first call is taken from its own list and so is not checked; the measured
    // calls and then the upkeep's must account for the rest.
    std::vector<nullgame::CallRecord> expected(controller.begin(), controller.begin() + (controller.empty() ? 0 : 1));
    expected.insert(expected.end(), measured.begin(), measured.end());
    expected.insert(expected.end(), upkeep.begin(), upkeep.end());
    if (controller == expected) continue;
    // The loop goes on, so every toggle that differs is reported.
    follow = false;
    std::fprintf(stderr, "%s: the measured toggle no longer makes the calls of the controller's own\n", c.name);
  }
  // The working folder is restored before the temporary one is removed; a failed removal does not
  // change the answer.
  fs::current_path(saved);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return follow;
}
