// Start-up, the endless frame loop and the toggle.
#include "plugin/holster/controller.h"

#include "plugin/holster/holster_pieces.h"
#include "plugin/holster/holster_upkeep.h"
#include "interface/script_hook.h"
#include "plugin/input/hotkey_setting.h"
#include "plugin/input/key_events.h"
#include "plugin/state/number_file.h"

namespace {
ControllerState controllerState;
}  // namespace

void equipHolster(ControllerState& state) {
  applyHolsterSet(state.player);
  state.equipped = true;
  writeNumberAtLine(stateFilePath, stateLine, 1);
}

void unequipHolster(ControllerState& state) {
  writeNumberAtLine(stateFilePath, stateLine, 0);
  state.equipped = false;
  removeHolsterCategories(state.player);
}

void runController() {
  ControllerState& state = controllerState;
  scriptWait(startupDelayMs);
  // The clock is read before the state file, which may keep the start-up waiting for frames.
  state.lastAuditTime = gameTimer();
  // Start-up changes nothing on the character: when the file says the set is worn, the first
  // audit puts back whatever is missing.
  state.equipped = readNumberAtLine(stateFilePath, stateLine) != 0;

  for (;;) {
    controllerPass(state);
    scriptWait(0);
  }
}

void controllerPass(ControllerState& state) {
  state.player = playerCharacter();
  if (entryReleasedRecently(*hotkeyEvent, true)) {
    if (state.equipped)
      unequipHolster(state);
    else
      equipHolster(state);
    refreshLook(state.player);
  }
  if (state.equipped) holsterUpkeep(state);
}
