// The plug-in's main routine: restore the remembered state, then one pass per frame that
// toggles the holster set on a hotkey release and keeps it in place while it is worn.
#pragma once

#include <cstdint>

#include "plugin/holster/controller_state.h"
#include "plugin/install_names.h"

// The wait before anything else, letting the game finish loading the player.
inline constexpr std::uint32_t startupDelayMs = 1000;

// Runs in the host's script context and never returns.
[[noreturn]] void runController();

// One pass of the frame loop, everything but the yield: refresh the player, toggle on a
// recent hotkey release, keep the set in place while it is worn.
void controllerPass(ControllerState& state);

// The two halves of the toggle. Equip changes the character first and writes the file last;
// unequip writes the file first and changes the character afterwards.
void equipHolster(ControllerState& state);
void unequipHolster(ControllerState& state);
