// GameFacts: a plug-in of no world that asks the game for the frame count, the frame's time
// and the system's milliseconds each frame, and reads each kind of result and output gameCall takes: a float and a
// vector written through pointers, a flag and a 64-bit result. Each value read is passed on
// to an unknown function (0x7E5700..), whose arguments the trace shows as plain slots.
#include <bit>
#include <cstdint>

#include "interface/game_call.h"
#include "interface/script_hook.h"
#include "interface/windows_types.h"

namespace {
void body() {
  for (;;) {
    gameCall<std::int32_t>(0x77DFA958FCF100C1);  // MISC::GET_FRAME_COUNT
    gameCall<float>(0x5E72022914CE3C38);         // MISC::GET_FRAME_TIME
    gameCall<std::int32_t>(0xBE7F225417E35A7C);  // MISC::GET_SYSTEM_TIME
    float real = 0;
    gameCall<void>(0x7E570001, &real);
    gameCall<void>(0x7E570002, std::bit_cast<std::uint32_t>(real));
    GameVectorOutput vector{};
    gameCall<void>(0x7E570003, &vector);
    gameCall<void>(0x7E570004, std::bit_cast<std::uint32_t>(vector.x), std::bit_cast<std::uint32_t>(vector.y),
                   std::bit_cast<std::uint32_t>(vector.z));
    const bool flag = gameCall<bool>(0x7E570005);
    const std::uint64_t whole = gameCall<std::uint64_t>(0x7E570006);
    gameCall<void>(0x7E570007, static_cast<std::int32_t>(flag), static_cast<std::uint32_t>(whole >> 32),
                   static_cast<std::uint32_t>(whole));
    scriptWait(0);
  }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) scriptRegister(module, body);
  if (reason == DLL_PROCESS_DETACH) scriptUnregister(module);
  return TRUE;
}
