// The per-frame re-attach, the audit trigger on the game clock, and the outfit audit: its
// exact calls, and the outfit the player is left wearing.
#include "plugin/holster/holster_upkeep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "plugin/holster/holster_pieces.h"
#include "tests/holster_world/holster_world.h"
#include "tests/unit/call_text.h"

namespace {

using test::h;
using test::hashed;

constexpr CharacterHandle player = 9;
const std::uint32_t frontCupDrawable = sim::jenkinsHash("player_zero_holster_front_cup_000");
const std::uint32_t ammo[6] = {
    sim::jenkinsHash("player_zero_ammo_pistol_001"), sim::jenkinsHash("player_zero_ammo_pistol_002"),
    sim::jenkinsHash("player_zero_ammo_pistol_003"), sim::jenkinsHash("player_zero_ammo_pistol_004"),
    sim::jenkinsHash("player_zero_ammo_pistol_005"), sim::jenkinsHash("player_zero_ammo_pistol_006")};
constexpr std::uint32_t hat = 0x0BADCAFE;

struct Upkeep : ::testing::Test {
  sim::ScopedGame game;
  ControllerState state{true, player, 0};

  void wearWholeSet() {
    sim::wear(player, 0x527BDCF0, "");
    sim::wear(player, 0x2A7EF979, "");
    sim::wear(player, frontCupDrawable, "");
  }
  void expectWholeSetAndNoAmmo() {
    EXPECT_TRUE(sim::wears(player, 0x527BDCF0));
    EXPECT_TRUE(sim::wears(player, 0x2A7EF979));
    EXPECT_TRUE(sim::wears(player, frontCupDrawable));
    for (std::uint32_t a : ammo) EXPECT_FALSE(sim::wears(player, a));
  }
  bool audited(std::size_t mark) {
    for (const sim::GameCall& c : sim::callsSince(mark))
      if (c.name() == "outfitPieceCount") return true;
    return false;
  }
};

TEST_F(Upkeep, ReattachesTheSidearmWithItsFixedPlacementAndNoAuditWhenNoneIsDue) {
  game->gameClock = 6;
  holsterUpkeep(state);
  const std::vector<std::string> calls = test::describedSince(0);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], "weaponObjectAtSlot(9, 2) -> 4242");
  EXPECT_EQ(calls[1],
            "attachObjectToCharacter(4242, 9, 61, 0.052, -0.023, 0.147, -97, 10, -2, 0, 1, 0, 0, 0, "
            "1, 0, 1)");
  EXPECT_EQ(calls[2], "gameTimer() -> 6");
  // The float slots carry the exact single-precision bits.
  const std::vector<std::uint64_t>& s = game->calls[1].slots;
  EXPECT_EQ(std::vector<std::uint64_t>(s.begin() + 3, s.begin() + 9),
            (std::vector<std::uint64_t>{0x3D54FDF4, 0xBCBC6A7F, 0x3E16872B, 0xC2C20000, 0x41200000,
                                        0xC0000000}));
  EXPECT_EQ(state.lastAuditTime, 0);
  for (const sim::HostEvent& e : game->hostEvents) EXPECT_NE(e.kind, sim::HostEvent::Kind::scriptWait);
}

TEST_F(Upkeep, AttachesObjectZeroAsItComes) {
  sim::holsterModel(*game).weaponObject = 0;
  game->gameClock = 0;
  holsterUpkeep(state);
  ASSERT_EQ(sim::holsterModel(*game).attachments.size(), 1u);
  EXPECT_EQ(sim::holsterModel(*game).attachments[0].object, 0);
  EXPECT_EQ(sim::holsterModel(*game).attachments[0].bone, 61);
}

TEST_F(Upkeep, AuditsOnlyWhenTheClockIsMoreThanSixAhead) {
  struct Case {
    const char* what;
    std::int32_t lastAudit, clock;
    bool audits;
  };
  const Case cases[] = {
      {"exactly 6 ahead", 1000, 1006, false},
      {"7 ahead", 1000, 1007, true},
      {"clock stands still", 1000, 1000, false},
      {"clock behind", 1000, 10, false},
      {"far behind reads as negative", 0, INT_MIN, false},
      {"wrap, 7 on", INT_MAX - 2, INT_MIN + 4, true},
      {"wrap, 6 on", INT_MAX - 2, INT_MIN + 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wearWholeSet();
    state.lastAuditTime = c.lastAudit;
    game->gameClock = c.clock;
    std::size_t mark = game->calls.size();
    holsterUpkeep(state);
    EXPECT_EQ(audited(mark), c.audits);
    EXPECT_EQ(state.lastAuditTime, c.audits ? c.clock : c.lastAudit);
    EXPECT_EQ(sim::callsSince(mark)[1].name(), "attachObjectToCharacter");
  }
}

TEST_F(Upkeep, AuditMakesItsCallsInOrderAndActsOnAmmoAtOnce) {
  // Belt, pistol ammo 003 and a hat are worn; the cup and the front cup are missing.
  sim::wear(player, 0x527BDCF0, "");
  sim::wear(player, ammo[2], "");
  sim::wear(player, hat, "hats");
  game->gameClock = 50;
  sim::holsterModel(*game).weaponHash = -7;
  auditOutfit(state);
  const std::string cupAb = "player_zero_holster_cup_000_c0_000_ab";
  const std::string cupNm = "player_zero_holster_cup_000_c0_000_nm";
  const std::string front = hashed("player_zero_holster_front_cup_000");
  std::vector<std::string> expected = {
      "weaponAtSlot(9, &out=0xFFFFFFF9, 0, 3, 1)",
      "gameFunctionE9BD(9, 0xFFFFFFF9)",
      "gameFunction1B7C(0xF4120C76, 0)",
      "outfitPieceCount(9) -> 3",
      // index 0, the belt: front-cup hash, then all six ammo names fail
      "outfitPieceAssets(9, 0, &out=0x527BDCF0, &out=0x11111111, &out=0x22222222, &out=0x33333333)",
      front,
  };
  for (int k = 1; k <= 6; ++k)
    expected.push_back(hashed(("player_zero_ammo_pistol_00" + std::to_string(k)).c_str()));
  // index 1, ammo 003: the hashes stop at _003, then the category goes and the look refreshes
  expected.insert(expected.end(),
                  {"outfitPieceAssets(9, 1, &out=" + h("player_zero_ammo_pistol_003") +
                       ", &out=0x11111111, &out=0x22222222, &out=0x33333333)",
                   front,
                   hashed("player_zero_ammo_pistol_001"), hashed("player_zero_ammo_pistol_002"),
                   hashed("player_zero_ammo_pistol_003"), hashed("ammo_pistols"),
                   "removeOutfitCategory(9, " + h("ammo_pistols") + ", 1)",
                   "refreshCharacterLook(9, 1, 1, 1, 1, 1)",
                   // index 2 of the count read before the walk: the hat has moved down to
                   // index 1, so index 2 now reads as nothing
                   "outfitPieceAssets(9, 2, &out=0x00000000, &out=0x00000000, &out=0x00000000, &out=0x00000000)",
                   front});
  for (int k = 1; k <= 6; ++k)
    expected.push_back(hashed(("player_zero_ammo_pistol_00" + std::to_string(k)).c_str()));
  // the repair: cup, then front cup, then one refresh; last the fresh clock read
  expected.insert(expected.end(),
                  {hashed(cupNm.c_str()), hashed(cupAb.c_str()),
                   "applyOutfitAssets(9, 0x2A7EF979, " + h(cupAb.c_str()) + ", " + h(cupNm.c_str()) +
                       ", 0xF093B642, 0, 0, 0, 0)",
                   front, hashed(cupNm.c_str()), hashed(cupAb.c_str()),
                   "applyOutfitAssets(9, " + h("player_zero_holster_front_cup_000") + ", " +
                       h(cupAb.c_str()) + ", " + h(cupNm.c_str()) + ", 0xF093B642, 0, 0, 0, 0)",
                   "refreshCharacterLook(9, 1, 1, 1, 1, 1)", "gameTimer() -> 50"});
  EXPECT_EQ(test::pieceRequestsSorted(test::describedSince(0)), test::pieceRequestsSorted(expected));
  expectWholeSetAndNoAmmo();
  EXPECT_TRUE(sim::wears(player, hat));
}

TEST_F(Upkeep, AuditLeavesTheWholeSetWornAndNoPistolAmmoWhateverWasWorn) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> worn;
    int refreshes;  // one per ammo piece found, one for a repair
  };
  const Case cases[] = {
      {"nothing", {}, 1},
      {"a hat only", {hat}, 1},
      {"belt and cup, no front cup", {0x527BDCF0, 0x2A7EF979}, 1},
      {"whole set", {0x527BDCF0, 0x2A7EF979, frontCupDrawable}, 0},
      {"whole set and ammo 006", {0x527BDCF0, 0x2A7EF979, frontCupDrawable, ammo[5]}, 1},
      // Taking the ammo off moves the cup down to the index just read, so this walk misses
      // the cup and the repair puts it on again: a second refresh, and still the whole set.
      {"ammo before the cup", {0x527BDCF0, ammo[5], 0x2A7EF979, frontCupDrawable}, 2},
      // One removal takes both ammo pieces off; the later indices then read as nothing.
      {"two ammo pieces, nothing else", {ammo[0], hat, ammo[3]}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame fresh;
    for (std::uint32_t d : c.worn) {
      bool isAmmo = std::find(std::begin(ammo), std::end(ammo), d) != std::end(ammo);
      sim::holsterModel(*fresh).outfits[player].push_back(
          {d, 0, 0, 0, sim::jenkinsHash(isAmmo ? "ammo_pistols" : "elsewhere")});
    }
    auditOutfit(state);
    expectWholeSetAndNoAmmo();
    EXPECT_EQ(sim::holsterModel(*fresh).refreshes[player], c.refreshes);
  }
}

TEST_F(Upkeep, TwoAmmoPiecesAreRemovedInIndexOrderAndTheWalkKeepsItsCount) {
  sim::holsterModel(*game).outfits[player] = {{ammo[0], 0, 0, 0, sim::jenkinsHash("other")},
                           {ammo[1], 0, 0, 0, sim::jenkinsHash("other")}};
  wearWholeSet();
  // The model cannot take these two off (they are filed elsewhere), so the audit finds both.
  auditOutfit(state);
  std::vector<std::string> names = sim::callNamesSince(0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "removeOutfitCategory"), 2);
  EXPECT_EQ(std::count(names.begin(), names.end(), "outfitPieceAssets"), 5);
  EXPECT_EQ(sim::holsterModel(*game).refreshes[player], 2);
}

TEST_F(Upkeep, CountOfZeroOrLessPutsOnTheWholeSetInOrder) {
  for (std::int32_t count : {0, -1, INT_MIN}) {
    SCOPED_TRACE(count);
    sim::ScopedGame fresh;
    sim::holsterModel(*fresh).pieceCountOverridden = true;
    sim::holsterModel(*fresh).pieceCountOverride = count;
    auditOutfit(state);
    std::vector<std::string> names = sim::callNamesSince(4);
    EXPECT_EQ(names, (std::vector<std::string>{"hashName", "hashName", "applyOutfitAssets",
                                               "hashName", "hashName", "applyOutfitAssets",
                                               "hashName", "hashName", "hashName",
                                               "applyOutfitAssets", "refreshCharacterLook",
                                               "gameTimer"}));
    EXPECT_EQ(fresh->calls[6].hash32(1), 0x527BDCF0u);
    EXPECT_EQ(fresh->calls[9].hash32(1), 0x2A7EF979u);
  }
}

TEST_F(Upkeep, WholeSetWornAndNoAmmoEndsWithTheClockReadAlone) {
  wearWholeSet();
  auditOutfit(state);
  std::vector<std::string> names = sim::callNamesSince(0);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "hashName");  // the last piece's ammo test
  EXPECT_EQ(names.back(), "gameTimer");
  EXPECT_EQ(sim::holsterModel(*game).refreshes[player], 0);
}

TEST_F(Upkeep, AuditSetsLastAuditTimeFromAFreshClockRead) {
  wearWholeSet();
  state.lastAuditTime = 100;
  game->gameClock = 200;
  game->gameClockStepPerRead = 5;  // each read of the clock moves it on
  holsterUpkeep(state);
  EXPECT_EQ(state.lastAuditTime, 205);  // not the trigger's 200
}

TEST_F(Upkeep, OnlyTheCupMissingPutsBackTheCupAlone) {
  sim::wear(player, 0x527BDCF0, "");
  sim::wear(player, frontCupDrawable, "");
  std::size_t mark = 0;
  auditOutfit(state);
  std::vector<sim::GameCall> calls = sim::callsSince(mark);
  std::vector<std::uint32_t> applied;
  for (const sim::GameCall& c : calls)
    if (c.name() == "applyOutfitAssets") applied.push_back(c.hash32(1));
  EXPECT_EQ(applied, std::vector<std::uint32_t>{0x2A7EF979});
  EXPECT_EQ(sim::holsterModel(*game).refreshes[player], 1);
}

}  // namespace
