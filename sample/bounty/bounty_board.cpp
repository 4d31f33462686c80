// BountyBoard.asi, the second sample plug-in: what mods commonly use beyond the eight host
// functions. F9 takes the first human of the world's ped pool (else the first ped near the
// player, from an array the game fills), halves its health, shows a banner made with
// VAR_STRING, prepares a sound by two names, counts the bounty in a script global and appends
// a line to BountyLog.txt; F11 toggles slow motion from an additional thread. Its declarations of the host functions are the bench's (interface/script_hook_all.h).
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "interface/game_call.h"
#include "interface/script_hook_all.h"

namespace {

constexpr DWORD bountyKey = 0x78;  // F9
constexpr DWORD slowKey = 0x7A;    // F11
constexpr int bountyGlobal = 1234;
constexpr float slowMotion = 0.3f;

std::atomic<int> bountyRequests{0}, slowRequests{0};

void onKey(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (!released) return;
  if (key == bountyKey) ++bountyRequests;
  if (key == slowKey) ++slowRequests;
}

// The game functions, by their hashes in the public database.
std::int32_t entityHealth(std::int32_t entity) { return gameCall<std::int32_t>(0x82368787EA73C0F7, entity); }
void setEntityHealth(std::int32_t entity, std::int32_t health) {
  gameCall<void>(0xAC2767ED8BDFAB15, entity, health, std::int32_t{0});
}
const char* banner(const char* text) {
  return gameCall<const char*>(0xFA925AC00EB830B9, std::int32_t{10}, "LITERAL_STRING", text);
}
void showObjective(const char* text) { gameCall<void>(0xFA233F8FE190514C, text); }
std::int32_t prepareSound(const char* sound, const char* set) {
  return gameCall<std::int32_t>(0xE368E8422C860BA7, sound, set, std::int32_t{3});
}
void setTimeScale(float scale) { gameCall<void>(0x9682AF6050854856, scale); }
std::int32_t playerPed() { return gameCall<std::int32_t>(0x096275889B8E0EE0); }
// The peds near `ped`, as the game fills an array: its size in the first 8-byte slot, then a
// handle in each slot after it. Returns how many it wrote.
int nearbyPeds(std::int32_t ped, std::int64_t (&sizeAndPeds)[9]) {
  sizeAndPeds[0] = 8;
  return gameCall<std::int32_t>(0x23F8F5FC7E8C4A6B, ped, &sizeAndPeds[0], std::int32_t{-1}, std::int32_t{0});
}

void postBounty() {
  int peds[16];
  int count = worldGetAllPeds(peds, 16);
  std::int32_t target = peds[0];
  if (count == 0) {
    // A host without an entity pool: the peds near the player instead.
    std::int64_t sizeAndPeds[9] = {};
    count = nearbyPeds(playerPed(), sizeAndPeds);
    if (count <= 0) return;
    target = static_cast<std::int32_t>(sizeAndPeds[1]);
  }
  setEntityHealth(target, entityHealth(target) / 2);
  showObjective(banner("Bounty posted"));
  prepareSound("BOUNTY_POSTED", "HUD_BOUNTY_SOUNDSET");
  std::uint64_t& posted = *getGlobalPtr(bountyGlobal);
  ++posted;
  std::FILE* log = std::fopen("BountyLog.txt", "a");
  if (log == nullptr) return;
  std::fprintf(log, "bounty %llu on ped %d of %d\n", static_cast<unsigned long long>(posted), target, count);
  std::fclose(log);
}

void board() {
  for (;;) {
    for (; bountyRequests > 0; --bountyRequests) postBounty();
    scriptWait(0);
  }
}

void slowMotionThread() {
  bool slow = false;
  for (;;) {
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
    scriptRegister(module, board);
    scriptRegisterAdditionalThread(module, slowMotionThread);
    keyboardHandlerRegister(onKey);
  } else if (reason == DLL_PROCESS_DETACH) {
    scriptUnregister(module);
    keyboardHandlerUnregister(onKey);
  }
  return TRUE;
}
