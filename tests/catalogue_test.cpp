// The runner's catalogue of game functions read from a database file in the public JSON
// form: names, slot kinds by type, how results show, and the host's slot-count check.
#include "sim/catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/game.h"
#include "sim/json.h"
#include "sim/protocol.h"

namespace {

TEST(Catalogue, ADatabaseFileNamesItsFunctionsAndDecodesTheirArgumentsByType) {
  std::string error;
  ASSERT_TRUE(sim::loadCatalogue(TEST_FIXTURES "/natives.json", error)) << error;
  const sim::KnownFunction& spot = sim::functionFor(0x1111111111111111);
  EXPECT_EQ(spot.name, "TEST::GET_SPOT");
  EXPECT_EQ(spot.slots, "ipfhsx");  // a handle, a pointer, a float, a hash, a name, a raw slot
  EXPECT_EQ(spot.result, sim::Shown::integer);
  EXPECT_EQ(sim::functionFor(0x3333333333333333).slots, "fff");  // a Vector3 by value: three floats
  EXPECT_EQ(sim::functionFor(0x3333333333333333).result, sim::Shown::vector);
  // The simulated game's own function keeps its name; the database's is an alias of it.
  EXPECT_EQ(sim::functionFor(0x096275889B8E0EE0).name, "playerCharacter");
  EXPECT_EQ(sim::functionNamed("TEST::OWN_PLAYER"), &sim::functionFor(0x096275889B8E0EE0));
  // A bare name is taken only when one namespace has it.
  EXPECT_EQ(sim::functionNamed("GET_SPOT"), &spot);
  EXPECT_EQ(sim::functionNamed("GET_SPEED"), nullptr);
  EXPECT_EQ(sim::functionNamed("OTHER::GET_SPEED"), &sim::functionFor(0x3333333333333333));
  EXPECT_FALSE(sim::loadCatalogue(TEST_FIXTURES "/no-such-file.json", error));
}

TEST(Catalogue, ACataloguedCallIsCheckedAndShownByItsTypes) {
  std::string error;
  ASSERT_TRUE(sim::loadCatalogue(TEST_FIXTURES "/natives.json", error)) << error;
  sim::ScopedGame game;
  std::vector<sim::Breach> seen;
  sim::ScopedBreachHandler record([&](sim::Breach b, const std::string&) { seen.push_back(b); });
  static const char label[] = "camp";
  float out[6] = {};
  nativeInit(0x1111111111111111);
  for (std::uint64_t slot : {std::uint64_t{7}, reinterpret_cast<std::uint64_t>(out), std::uint64_t{0x40000000},
                             std::uint64_t{0xCAFE}, reinterpret_cast<std::uint64_t>(label), std::uint64_t{0x123456789}})
    nativePush64(slot);
  nativeCall();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(sim::describe(game->calls.back()), "TEST::GET_SPOT(7, &ptr, 2, 0x0000CAFE, \"camp\", 0x0000000123456789) -> 0");
  nativeInit(0x2222222222222222);
  nativePush64(1);  // GET_SPEED takes none
  nativeCall();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], sim::Breach::wrongSlotCount);
}

TEST(Json, ReadsTheDatabaseFormAndRefusesBrokenText) {
  sim::Json value;
  std::string error;
  ASSERT_TRUE(sim::parseJson(R"({"a": [1, -2.5e3, true, null, "x\"\\\/\u0041"], "b": {}})", value, error)) << error;
  EXPECT_EQ(value["a"].items.size(), 5u);
  EXPECT_EQ(value["a"].items[1].text, "-2.5e3");
  EXPECT_EQ(value["a"].items[4].text, "x\"\\/A");
  EXPECT_EQ(value["b"].type, sim::Json::Type::object);
  EXPECT_EQ(value["missing"].type, sim::Json::Type::null);
  for (const char* broken : {"{\"a\": 1,}", "[1 2]", "\"open", "{\"a\" 1}", "[1] 2", ""}) {
    SCOPED_TRACE(broken);
    sim::Json v;
    EXPECT_FALSE(sim::parseJson(broken, v, error));
  }
}

}  // namespace
