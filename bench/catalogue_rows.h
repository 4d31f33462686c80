// The compiled rows of the runner's catalogue, made from the public database of the game's
// script functions by the converter:
//   quorvantellisade-sim --natives rdr3-natives.json --catalogue-rows ENTITY::GET_ENTITY_COORDS
//     ENTITY::GET_ENTITY_HEADING ENTITY::GET_ENTITY_HEALTH MISC::SET_TIME_SCALE
//     PLAYER::GET_PLAYER_NAME PLAYER::PLAYER_ID PLAYER::PLAYER_PED_ID MISC::GET_GAME_TIMER
//     WEAPON::GET_CURRENT_PED_WEAPON MISC::GET_FRAME_COUNT MISC::GET_FRAME_TIME MISC::GET_SYSTEM_TIME
// Only the functions the project's tests and sample plug-in call are here; a database file
// given with --natives adds the rest. Rows of the simulated game's own functions give them
// their database names as aliases.
#pragma once

#include "bench/catalogue.h"

namespace sim {

inline constexpr CatalogueRow compiledRows[] = {
    {0xA86D5F069399F44D, "ENTITY::GET_ENTITY_COORDS", "iii", 'v'},
    {0xC230DD956E2F5507, "ENTITY::GET_ENTITY_HEADING", "i", 'f'},
    {0x82368787EA73C0F7, "ENTITY::GET_ENTITY_HEALTH", "i", 'i'},
    {0x9682AF6050854856, "MISC::SET_TIME_SCALE", "f", 'n'},
    {0x7124FD9AC0E01BA0, "PLAYER::GET_PLAYER_NAME", "i", 't'},
    {0x217E9DC48139933D, "PLAYER::PLAYER_ID", "", 'i'},
    {0x096275889B8E0EE0, "PLAYER::PLAYER_PED_ID", "", 'i'},
    {0x4F67E8ECA7D3F667, "MISC::GET_GAME_TIMER", "", 'i'},
    {0x3A87E44BB9A01D54, "WEAPON::GET_CURRENT_PED_WEAPON", "ioiii", 'i'},
    {0x77DFA958FCF100C1, "MISC::GET_FRAME_COUNT", "", 'i'},
    {0x5E72022914CE3C38, "MISC::GET_FRAME_TIME", "", 'f'},
    {0xBE7F225417E35A7C, "MISC::GET_SYSTEM_TIME", "", 'i'},
};

}  // namespace sim
