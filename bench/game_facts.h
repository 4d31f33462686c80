// What the bench's game answers of itself, in any world or none: the facts about time that
// every plug-in may ask for, which follow the clock steps of a scenario, and the pattern an
// output holds that the game never fills.
#pragma once

#include <cstdint>

#include "bench/game_functions_known.h"

namespace sim {

// What an output integer the game never fills holds after the call: a plug-in that reads
// one it should not shows this, not the value it happened to hold before.
inline constexpr std::uint32_t unfilledOutput = 0xDEADBEEF;

// The game clock (MISC::GET_GAME_TIMER): its value now, after which it moves on by the
// scenario's step per read.
std::uint64_t answerGameClock(Game& g, GameCall& call);

// The bench's own answer for a function no world models, or null: the game timer, the frame
// count, the frame's time and the system's milliseconds.
Answer gameFactAnswer(std::uint64_t hash);

// Before a call is answered: every output integer it passes holds `unfilledOutput`.
void poisonOutputs(const GameCall& call);

}  // namespace sim
