// Putting the holster pieces on, taking the categories off and refreshing the look, as the
// exact game calls the game receives.
#include "plugin/holster/holster_pieces.h"

#include <gtest/gtest.h>

#include "tests/holster_world/holster_world.h"
#include "tests/unit/call_text.h"

namespace {

using test::h;
using test::hashed;

// Spelled out here so that the expected hashes do not come from the piece tables under test. The
// front cup has a name for its drawable alone and shares the cup's two textures.
const char* const beltAb = "player_zero_holster_belt_000_c0_000_ab";
const char* const beltNm = "player_zero_holster_belt_000_c0_000_nm";
const char* const cupAb = "player_zero_holster_cup_000_c0_000_ab";
const char* const cupNm = "player_zero_holster_cup_000_c0_000_nm";
const char* const frontCup = "player_zero_holster_front_cup_000";

TEST(ApplyHolsterPiece, EachPieceIsItsHashRequestsThenOneApply) {
  struct Case {
    const char* what;
    const HolsterPiece& piece;
    std::vector<std::string> calls;
  };
  // In the apply call the ab hash comes before the nm hash, then the material and four zeros. The
  // hash requests are listed nm first, but their order does not count, since both sides are sorted
  // before comparing.
  const Case cases[] = {
      {"belt: fixed drawable and material, two texture hashes",
       beltPiece,
       {hashed(beltNm), hashed(beltAb),
        "applyOutfitAssets(7, 0x527BDCF0, " + h(beltAb) + ", " + h(beltNm) +
            ", 0x07FE09DC, 0, 0, 0, 0)"}},
      {"cup: fixed drawable, no drawable name hashed",
       cupPiece,
       {hashed(cupNm), hashed(cupAb),
        "applyOutfitAssets(7, 0x2A7EF979, " + h(cupAb) + ", " + h(cupNm) +
            ", 0xF093B642, 0, 0, 0, 0)"}},
      {"front cup: drawable hashed by name, the cup's textures and material",
       frontCupPiece,
       {hashed(frontCup), hashed(cupNm), hashed(cupAb),
        "applyOutfitAssets(7, " + h(frontCup) + ", " + h(cupAb) + ", " + h(cupNm) +
            ", 0xF093B642, 0, 0, 0, 0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh game for each case starts the call list empty, so mark 0 covers exactly this piece.
    sim::ScopedGame game;
    applyHolsterPiece(7, c.piece);
    EXPECT_EQ(test::pieceRequestsSorted(test::describedSince(0)), test::pieceRequestsSorted(c.calls));
    // Applying again asks for every hash again: nothing is remembered.
    applyHolsterPiece(7, c.piece);
    // The first apply made as many calls as the case lists, 3 for the belt or cup and 4 for the
    // front cup, so this mark starts at the second apply's first request.
    EXPECT_EQ(test::pieceRequestsSorted(test::describedSince(c.calls.size())),
              test::pieceRequestsSorted(c.calls));
    // Applying a piece leaves the refresh to the caller, so that several changes can share one.
    EXPECT_EQ(sim::holsterModel(*game).refreshes[7], 0);
  }
}

TEST(ApplyHolsterPiece, MaterialWithTopBitArrivesZeroExtended) {
  sim::ScopedGame game;
  applyHolsterPiece(1, cupPiece);
  // Slot 4 is the material. Sign extension would have made it 0xFFFFFFFFF093B642.
  EXPECT_EQ(game->calls.back().slots.at(4), 0x00000000F093B642u);
}

TEST(RemoveHolsterCategories, RemovesAllThreeInOrderWhateverIsWorn) {
  sim::ScopedGame game;
  removeHolsterCategories(3);
  // Compared unsorted, unlike the pieces: each category's hash comes right before its removal, and
  // the categories keep this order even though nothing is worn.
  EXPECT_EQ(test::describedSince(0),
            (std::vector<std::string>{
                hashed("gunbelts"), "removeOutfitCategory(3, " + h("gunbelts") + ", 1)",
                hashed("holsters_right"), "removeOutfitCategory(3, " + h("holsters_right") + ", 1)",
                hashed("holsters_left"), "removeOutfitCategory(3, " + h("holsters_left") + ", 1)"}));
  EXPECT_EQ(sim::holsterModel(*game).refreshes[3], 0);
}

TEST(HolsterSet, ABatchOfChangesThenOneRefreshLeavesTheSetWorn) {
  sim::ScopedGame game;
  applyHolsterSet(1);
  // Belt, cup, front cup: each piece's requests right before its own apply.
  std::vector<std::uint32_t> drawables;
  std::vector<std::size_t> applyAt;
  for (std::size_t i = 0; i < game->calls.size(); ++i) {
    if (game->calls[i].name() != "applyOutfitAssets") continue;
    // Argument 0 is the character, argument 1 the drawable.
    drawables.push_back(game->calls[i].hash32(1));
    applyAt.push_back(i);
  }
  EXPECT_EQ(drawables, (std::vector<std::uint32_t>{0x527BDCF0, 0x2A7EF979, sim::jenkinsHash(frontCup)}));
  // Two requests put the belt's apply at index 2, two more put the cup's at 5, and three put the
  // front cup's at 9. The refresh is then call 10, which makes 11 in all.
  EXPECT_EQ(applyAt, (std::vector<std::size_t>{2, 5, 9}));
  refreshLook(1);
  EXPECT_EQ(game->calls.back().name(), "refreshCharacterLook");
  EXPECT_EQ(test::describedSince(game->calls.size() - 1),
            std::vector<std::string>{"refreshCharacterLook(1, 1, 1, 1, 1, 1)"});
  EXPECT_EQ(game->calls.size(), 11u);
  EXPECT_EQ(sim::holsterModel(*game).refreshes[1], 1);
  EXPECT_TRUE(sim::wears(1, 0x527BDCF0));
  EXPECT_TRUE(sim::wears(1, 0x2A7EF979));
  EXPECT_TRUE(sim::wears(1, sim::jenkinsHash(frontCup)));

  removeHolsterCategories(1);
  // Removing the three categories clears all three pieces, with no second refresh needed for the
  // model to show it.
  EXPECT_TRUE(sim::worn(1).empty());
}

}  // namespace
