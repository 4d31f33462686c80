// The bench's own game facts: time as the scenario's clock steps make it.
#include "bench/game_facts.h"

#include <bit>
#include <cstring>

#include "bench/game.h"
#include "bench/host_platform.h"

namespace sim {

std::uint64_t answerGameClock(Game& g, GameCall&) {
  auto now = static_cast<std::uint32_t>(g.gameClock);
  g.gameClock = static_cast<std::int32_t>(now + static_cast<std::uint32_t>(g.gameClockStepPerRead));
  return now;
}

namespace {

std::uint64_t answerFrameCount(Game& g, GameCall&) { return static_cast<std::uint32_t>(g.frame); }

// A frame lasts what the millisecond clock moves each frame.
std::uint64_t answerFrameTime(Game& g, GameCall&) {
  return std::bit_cast<std::uint32_t>(static_cast<float>(g.tickStepMs) / 1000.0f);
}

// The system's milliseconds: the host's clock, which GetTickCount answers too.
std::uint64_t answerSystemTime(Game& g, GameCall&) { return g.tickMs.load(); }

struct GameFact {
  std::uint64_t hash;
  Answer answer;
};
constexpr GameFact gameFacts[] = {
    {0x4F67E8ECA7D3F667, answerGameClock},   // MISC::GET_GAME_TIMER
    {0x77DFA958FCF100C1, answerFrameCount},  // MISC::GET_FRAME_COUNT
    {0x5E72022914CE3C38, answerFrameTime},   // MISC::GET_FRAME_TIME
    {0xBE7F225417E35A7C, answerSystemTime},  // MISC::GET_SYSTEM_TIME
};

}  // namespace

Answer gameFactAnswer(std::uint64_t hash) {
  for (const GameFact& f : gameFacts)
    if (f.hash == hash) return f.answer;
  return nullptr;
}

void poisonOutputs(const GameCall& call) {
  const std::string_view kinds = call.function->slots;
  for (std::size_t i = 0; i < call.slots.size() && i < fixedSlots(kinds); ++i) {
    if (kinds[i] != static_cast<char>(Slot::output)) continue;
    // Only memory of this process is written: a slot that points nowhere is the plug-in's
    // fault, and shows as its crash in a real game, not as the bench's.
    std::uint32_t held = 0;
    if (call.slots[i] == 0 || !readOwnMemory(call.slots[i], &held, sizeof held)) continue;
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(call.slots[i])), &unfilledOutput,
                sizeof unfilledOutput);
  }
}

}  // namespace sim
