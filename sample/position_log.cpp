// PositionLog.asi, a sample plug-in that is not about outfits, tested with this project's
// runner as any mod author's own plug-in can be. F7 appends the player's name, position,
// health, heading and weapon to PositionLog.txt in the game folder; F8 toggles slow motion.
// Each key has a keyboard handler of its own; the script does the game calls, since a
// keyboard handler may make none.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "interface/script_hook.h"
#include "interface/game_call.h"

namespace {

constexpr DWORD logKey = 0x76;   // F7
constexpr DWORD slowKey = 0x77;  // F8
constexpr float slowMotion = 0.25f;
constexpr const char* logFile = "PositionLog.txt";

// Key-ups the script has not answered yet, counted by the keyboard handlers.
std::atomic<int> logRequests{0}, slowRequests{0};

void onLogKey(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (key == logKey && released) ++logRequests;
}

void onSlowKey(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (key == slowKey && released) ++slowRequests;
}

// The game functions the sample calls, by their hashes in the public database.
std::int32_t playerId() { return gameCall<std::int32_t>(0x217E9DC48139933D); }
std::int32_t playerPed() { return gameCall<std::int32_t>(0x096275889B8E0EE0); }
const char* playerName(std::int32_t player) {
  return gameCall<const char*>(0x7124FD9AC0E01BA0, player);
}
GameVector entityCoords(std::int32_t entity) {
  return gameCall<GameVector>(0xA86D5F069399F44D, entity, std::int32_t{1}, std::int32_t{1});
}
std::int32_t entityHealth(std::int32_t entity) {
  return gameCall<std::int32_t>(0x82368787EA73C0F7, entity);
}
float entityHeading(std::int32_t entity) { return gameCall<float>(0xC230DD956E2F5507, entity); }
std::uint32_t currentWeapon(std::int32_t ped) {
  std::uint32_t weapon = 0;
  gameCall<std::int32_t>(0x3A87E44BB9A01D54, ped, &weapon, std::int32_t{0}, std::int32_t{0},
                         std::int32_t{1});
  return weapon;
}
void setTimeScale(float scale) { gameCall<void>(0x9682AF6050854856, scale); }

void appendPosition() {
  const std::int32_t ped = playerPed();
  const GameVector at = entityCoords(ped);
  const std::int32_t health = entityHealth(ped);
  const float heading = entityHeading(ped);
  const std::uint32_t weapon = currentWeapon(ped);
  const char* name = playerName(playerId());
  std::FILE* log = std::fopen(logFile, "a");  // text mode: CR LF under Windows
  if (log == nullptr) return;
  std::fprintf(log, "%s at %.2f %.2f %.2f, health %d, heading %.1f, weapon 0x%08X\n",
               name != nullptr ? name : "?", static_cast<double>(at.x), static_cast<double>(at.y),
               static_cast<double>(at.z), health, static_cast<double>(heading),
               static_cast<unsigned>(weapon));
  std::fclose(log);
}

void run() {
  bool slow = false;
  for (;;) {
    for (; logRequests > 0; --logRequests) appendPosition();
    for (; slowRequests > 0; --slowRequests) {
      slow = !slow;
      setTimeScale(slow ? slowMotion : 1.0f);
    }
    scriptWait(0);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, run);
    keyboardHandlerRegister(onLogKey);
    keyboardHandlerRegister(onSlowKey);
  } else if (reason == DLL_PROCESS_DETACH) {
    scriptUnregister(module);
    keyboardHandlerUnregister(onLogKey);
    keyboardHandlerUnregister(onSlowKey);
  }
  return TRUE;
}
