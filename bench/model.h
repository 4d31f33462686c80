// The simulated game's answers to script-function calls, by hash.
#pragma once

#include <cstdint>

#include "bench/game.h"

namespace sim {

// Files the holster pieces and the pistol-ammo drawables under the categories the game
// takes them off by. The game's own assignment is not known; this one is the model's.
void fileModelCategories(Game& g);

// Carries out one complete call on the model and returns its 64-bit result slot.
std::uint64_t answer(Game& g, GameCall& call);

}  // namespace sim
