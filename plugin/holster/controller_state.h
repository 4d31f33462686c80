// The controller's whole state, touched by the script context alone.
#pragma once

#include <cstdint>

#include "plugin/game/game_functions.h"

struct ControllerState {
  bool equipped = false;           // the set is worn; remembered in the state file
  CharacterHandle player = 0;      // the player's character, read at the head of every pass
  std::int32_t lastAuditTime = 0;  // game clock at the end of the last audit (or start-up)
};
