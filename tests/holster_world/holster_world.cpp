// The holster world's table of game functions and its registration. The table is written
// apart from the plug-in's own on purpose, so a wrong hash in the plug-in shows up as an
// unknown call.
#include "tests/holster_world/holster_world.h"

#include "bench/game_facts.h"

namespace sim {

namespace {

constexpr KnownFunction functions[] = {
    {0x4F67E8ECA7D3F667, "gameTimer", "", Shown::integer, answerGameClock},
    {0x096275889B8E0EE0, "playerCharacter", "", Shown::integer, answerPlayerCharacter},
    {0xFD340785ADF8CFB7, "hashName", "s", Shown::hash, answerHashName},
    {0xD710A5007C2AC539, "removeOutfitCategory", "ihi", Shown::nothing, answerRemoveOutfitCategory},
    {0xBC6DF00D7A4A6819, "applyOutfitAssets", "ihhhhiiii", Shown::nothing, answerApplyOutfitAssets},
    {0xCC8CA3E88256E58F, "refreshCharacterLook", "iiiiii", Shown::nothing, answerRefreshCharacterLook},
    {0x3B390A939AF0B5FC, "weaponObjectAtSlot", "ii", Shown::integer, answerWeaponObjectAtSlot},
    {0x6B9BBD38AB0796DF, "attachObjectToCharacter", "iiiffffffiiiiiiii", Shown::nothing,
     answerAttachObjectToCharacter},
    {0x3A87E44BB9A01D54, "weaponAtSlot", "ioiii", Shown::nothing, answerWeaponAtSlot},
    {0xE9BD19F8121ADE3E, "gameFunctionE9BD", "ih", Shown::nothing, nullptr},
    {0x1B7C5ADA8A6910A0, "gameFunction1B7C", "hi", Shown::nothing, nullptr},
    {0x90403E8107B60E81, "outfitPieceCount", "i", Shown::integer, answerOutfitPieceCount},
    {0xA9C28516A6DC9D56, "outfitPieceAssets", "iioooo", Shown::nothing, answerOutfitPieceAssets},
};

constexpr const char* installFolders[] = {"Quorvantellisade"};

const World world = {"holster", "Quorvantellisade", functions, holsterSteps(), holsterExpectations(), installFolders,
                     holsterStateFile};

// Every program that links the holster world serves it.
const bool registered = (addWorld(world), true);

}  // namespace

const World& holsterWorld() { return world; }

}  // namespace sim
