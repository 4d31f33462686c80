// The null game's host functions and the Windows stand-ins the plug-in calls.
#include "perf/null_game.h"

#include "interface/script_hook.h"
#include "plugin/game/game_functions.h"
#include "plugin/platform/platform_api.h"

namespace nullgame {
// Zeroed at start: recording is null, so calls are not written down until a caller installs a
// list.
NullGame nullGame = {};
}  // namespace nullgame

using nullgame::NullGame;
using nullgame::nullGame;

void scriptRegister(HINSTANCE, void (*)()) {}
void scriptUnregister(HINSTANCE) {}
void scriptWait(DWORD) {}
void keyboardHandlerRegister(KeyboardCallback) {}
void keyboardHandlerUnregister(KeyboardCallback) {}

// Starts a call by resetting the push count; slots of the previous call keep their old values.
void nativeInit(std::uint64_t hash) {
  nullGame.hash = hash;
  nullGame.pushed = 0;
}

// The mask keeps the write inside the 32 slots while pushed goes on counting: a 33rd push lands in
// slot 0 and leaves pushed at 33.
void nativePush64(std::uint64_t slot) { nullGame.slots[nullGame.pushed++ & 31] = slot; }

namespace {

// Writes the call down: output addresses as outputSlot, the rest as pushed.
[[gnu::noinline]] void record(const NullGame& g) {
  namespace f = gameFunctionHash;
  // Slots not filled below stay zero, so comparing two records whole never meets stale values.
  nullgame::CallRecord call = {g.hash, g.pushed, {}, g.result};
  for (std::uint32_t i = 0; i < g.pushed && i < 17; ++i) {
    const bool output = (g.hash == f::weaponAtSlot && i == 1) || (g.hash == f::outfitPieceAssets && i >= 2);
    call.slots[i] = output ? nullgame::outputSlot : g.slots[i];
  }
  g.recording->push_back(call);
}

}  // namespace

// Answers the call built by nativeInit and the pushes. The returned pointer leads into the shared
// nullGame, so the next call overwrites the result.
std::uint64_t* nativeCall() {
  namespace f = gameFunctionHash;
  NullGame& g = nullGame;
  auto output = [&](std::size_t i) { return reinterpret_cast<std::int32_t*>(g.slots[i]); };
  g.result = 0;
  switch (g.hash) {
    case f::gameTimer:
      // The clock moves before it is read: at 100 with a step of 7, the answer is 107.
      g.clock += g.clockStepPerRead;
      g.result = static_cast<std::uint32_t>(g.clock);
      break;
    case f::playerCharacter: g.result = nullgame::playerHandle; break;
    case f::hashName: g.result = nullgame::nameHash(reinterpret_cast<const char*>(g.slots[0])); break;
    case f::weaponObjectAtSlot: g.result = nullgame::sidearmObject; break;
    case f::weaponAtSlot: *output(1) = static_cast<std::int32_t>(nullgame::sidearmHash); break;
    case f::outfitPieceCount: g.result = static_cast<std::uint32_t>(g.pieceCount); break;
    // The piece index wraps at maxPieces, so 130 reads entry 2. Only the drawable is written; the
    // other output addresses are left untouched.
    case f::outfitPieceAssets:
      *output(2) = static_cast<std::int32_t>(g.drawables[g.slots[1] % nullgame::maxPieces]);
      break;
    default: break;
  }
  // Must follow the switch, as the record includes the answer.
  if (g.recording != nullptr) [[unlikely]] record(g);
  return &g.result;
}

// The plug-in's Windows calls: a standing clock, and no settings file (the default key).
DWORD GetTickCount() { return 100000; }
UINT GetPrivateProfileIntA(LPCSTR, LPCSTR, INT defaultValue, LPCSTR) {
  return static_cast<UINT>(defaultValue);
}
