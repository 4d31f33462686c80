// The invoker and the game-function table against the recording host: slot packing, call
// order, result reading and output integers.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/game/game_functions.h"
#include "bench/game.h"
#include "tests/holster_world/holster_world.h"
#include "bench/jenkins_hash.h"

namespace {

using Kind = sim::HostEvent::Kind;

std::vector<sim::HostEvent> nativeEventsSince(std::size_t mark) {
  const auto& all = sim::game().hostEvents;
  return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
}

TEST(PackArgument, FillsTheLowHalfAndNeverSignExtends) {
  struct Case {
    const char* what;
    std::uint64_t packed, expected;
  };
  const Case cases[] = {
      {"-1", packArgument(std::int32_t{-1}), 0x00000000FFFFFFFF},
      {"int32 min", packArgument(std::int32_t{INT32_MIN}), 0x0000000080000000},
      {"61", packArgument(std::int32_t{61}), 61},
      {"hash with top bit", packArgument(std::uint32_t{0xF093B642}), 0x00000000F093B642},
      {"constant", packArgument(std::uint32_t{0xF4120C76}), 0x00000000F4120C76},
      {"-2.0", packArgument(-2.0f), 0x00000000C0000000},
      {"-97.0", packArgument(-97.0f), 0x00000000C2C20000},
      {"0.052", packArgument(0.052f), 0x000000003D54FDF4},
      {"-0.023", packArgument(-0.023f), 0x00000000BCBC6A7F},
      {"0.147", packArgument(0.147f), 0x000000003E16872B},
      {"10.0", packArgument(10.0f), 0x0000000041200000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.packed, c.expected);
  }
}

TEST(GameCall, CallsWithoutArgumentsPushNothing) {
  sim::ScopedGame game;
  game->gameClock = 1234;
  sim::holsterModel(*game).player = 77;
  EXPECT_EQ(gameTimer(), 1234);
  EXPECT_EQ(playerCharacter(), 77);
  const std::vector<sim::HostEvent> events = nativeEventsSince(0);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::nativeInit);
  EXPECT_EQ(events[0].value, 0x4F67E8ECA7D3F667u);
  EXPECT_EQ(events[1].kind, Kind::nativeCall);
  EXPECT_EQ(events[2].kind, Kind::nativeInit);
  EXPECT_EQ(events[2].value, 0x096275889B8E0EE0u);
  EXPECT_EQ(events[3].kind, Kind::nativeCall);
}

TEST(GameCall, NameTravelsAsTheAddressOfItsFirstCharacter) {
  sim::ScopedGame game;
  static const char name[] = "gunbelts";
  EXPECT_EQ(hashName(name), sim::jenkinsHash("gunbelts"));
  ASSERT_EQ(game->calls.size(), 1u);
  EXPECT_EQ(game->calls[0].slots, std::vector<std::uint64_t>{reinterpret_cast<std::uintptr_t>(name)});
  EXPECT_EQ(game->calls[0].nameArgument, "gunbelts");
}

TEST(GameCall, NegativeHandleAndTopBitHashesArriveZeroExtended) {
  sim::ScopedGame game;
  removeOutfitCategory(-1, 0xF093B642, 1);
  gameFunction1B7C(0xF4120C76, 0);
  ASSERT_EQ(game->calls.size(), 2u);
  EXPECT_EQ(game->calls[0].slots,
            (std::vector<std::uint64_t>{0xFFFFFFFF, 0xF093B642, 1}));
  EXPECT_EQ(game->calls[1].slots, (std::vector<std::uint64_t>{0xF4120C76, 0}));
}

TEST(GameCall, AttachPushesSeventeenSlotsInOrder) {
  sim::ScopedGame game;
  attachObjectToCharacter(-5, 3, 61, {0.052f, -0.023f, 0.147f}, {-97.0f, 10.0f, -2.0f},
                          {0, 1, 0, 0, 0, 1, 0, 1});
  ASSERT_EQ(game->calls.size(), 1u);
  EXPECT_EQ(game->calls[0].name(), "attachObjectToCharacter");
  EXPECT_EQ(game->calls[0].slots,
            (std::vector<std::uint64_t>{0xFFFFFFFB, 3, 61, 0x3D54FDF4, 0xBCBC6A7F, 0x3E16872B,
                                        0xC2C20000, 0x41200000, 0xC0000000, 0, 1, 0, 0, 0, 1, 0,
                                        1}));
}

TEST(GameCall, NestedCallsCompleteBeforeTheOuterCallBegins) {
  sim::ScopedGame game;
  applyOutfitAssets(1, hashName("a"), hashName("b"), hashName("c"), 0xF093B642, 0, 0, 0, 0);
  // Three complete hashName calls (init, push, call), then the apply call's own sequence.
  std::vector<Kind> kinds;
  for (const sim::HostEvent& e : nativeEventsSince(0)) kinds.push_back(e.kind);
  std::vector<Kind> expected;
  for (int i = 0; i < 3; ++i)
    expected.insert(expected.end(), {Kind::nativeInit, Kind::nativePush64, Kind::nativeCall});
  expected.push_back(Kind::nativeInit);
  expected.insert(expected.end(), 9, Kind::nativePush64);
  expected.push_back(Kind::nativeCall);
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(game->calls.back().name(), "applyOutfitAssets");
  EXPECT_EQ(game->calls.back().hash32(4), 0xF093B642u);
}

TEST(GameCall, OnlyTheLowHalfOfTheResultSlotIsRead) {
  sim::ScopedGame game;
  game->resultHighHalf = 0xFFFFFFFF00000000;
  sim::holsterModel(*game).pieceCountOverridden = true;
  sim::holsterModel(*game).pieceCountOverride = 5;
  EXPECT_EQ(outfitPieceCount(1), 5);
  EXPECT_EQ(game->calls[0].result, 0xFFFFFFFF00000005u);
}

TEST(GameCall, OutputIntegersAreExactlyThirtyTwoBitsEach) {
  sim::ScopedGame game;
  sim::wear(1, 0xAABBCCDD, "hats");
  // Guards around the outputs show that each 32-bit write lands on its own integer alone.
  std::int32_t block[9];
  std::memset(block, 0x5A, sizeof block);
  outfitPieceAssets(1, 0, &block[1], &block[3], &block[5], &block[7]);
  sim::holsterModel(*game).weaponHash = -123;
  weaponAtSlot(1, &block[8], 0, 3, 1);
  const std::int32_t guard = 0x5A5A5A5A;
  EXPECT_EQ(block[0], guard);
  EXPECT_EQ(static_cast<std::uint32_t>(block[1]), 0xAABBCCDDu);
  EXPECT_EQ(block[2], guard);
  EXPECT_EQ(block[3], 0x11111111);
  EXPECT_EQ(block[4], guard);
  EXPECT_EQ(block[5], 0x22222222);
  EXPECT_EQ(block[6], guard);
  EXPECT_EQ(block[7], 0x33333333);
  EXPECT_EQ(block[8], -123);
  EXPECT_EQ(game->calls[1].slots[1], reinterpret_cast<std::uintptr_t>(&block[8]));
}

}  // namespace

namespace {

// A result slot is read by its bits as the type asked for: a float is never the integer
// converted, a vector takes three slots, and no high half is ever read.
TEST(GameCall, ResultsAreReadByTheirBitsAsTheTypeAsked) {
  const std::uint64_t floatSlot[] = {0xFFFFFFFF42B40000};  // 90.0 under a dirty high half
  EXPECT_EQ(readResult<float>(floatSlot), 90.0f);
  EXPECT_EQ(readResult<std::int32_t>(floatSlot), 0x42B40000);
  const std::uint64_t negative[] = {0xFFFFFFFFFFFFFFFE};
  EXPECT_EQ(readResult<std::int32_t>(negative), -2);
  EXPECT_EQ(readResult<std::uint32_t>(negative), 0xFFFFFFFEu);
  const std::uint64_t vectorSlots[] = {0xDEADBEEF3F800000, 0x40000000, 0x12345678C0400000};
  const GameVector v = readResult<GameVector>(vectorSlots);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, -3.0f);
}

}  // namespace

// The trace shows a float as printf's %.*g of the fewest digits that read back as exactly that
// float (plain where that reads back too). Written with to_chars for speed, it must give
// printf's text for every kind of float: whole numbers, fractions, huge and tiny ones,
// subnormals, zeros of both signs, infinities and NaN.
TEST(Describe, FloatsShowAsPrintfWouldWithTheFewestExactDigits) {
  auto byPrintf = [](float value) {
    char buffer[32];
    for (int precision = 1; precision <= 9; ++precision) {
      std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
      const bool plain = std::strchr(buffer, 'e') == nullptr || precision == 9;
      if (plain && std::strtof(buffer, nullptr) == value) break;
    }
    return std::string(buffer);
  };
  std::vector<float> values = {0.0f, -0.0f, 1.0f, -97.0f, 100.0f, 0.052f, -0.023f, 0.1f, 1e-45f, 1.17549435e-38f,
                               3.4028235e38f, 123456789.0f, 1e7f, 0.0001f, 1e-5f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  std::uint32_t bits = 0x12345678;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;  // every exponent and sign, in no order the code knows
    values.push_back(std::bit_cast<float>(bits));
  }
  for (float v : values) ASSERT_EQ(sim::exactFloat(v), byPrintf(v)) << std::bit_cast<std::uint32_t>(v);
}
