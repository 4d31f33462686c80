// The runner's catalogue of game functions read from a database file in the public JSON
// form: names, slot kinds by type, how results show, and the host's slot-count check.
#include "bench/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/game.h"
#include "bench/protocol.h"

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

// A file that is no database in the published form is refused, with the file named, and adds
// nothing; its members are read in the file's order.
TEST(Catalogue, RefusesAFileThatIsNoDatabase) {
  const std::string path = ::testing::TempDir() + "not_a_database.json";
  for (const char* broken : {"{\"A\": {\"0x1\": {\"name\": \"X\",}}}", "[1, 2]", "\"open", "", "{\"a\" 1}"}) {
    SCOPED_TRACE(broken);
    std::ofstream(path, std::ios::binary) << broken;
    std::string error;
    EXPECT_FALSE(sim::loadCatalogue(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  std::remove(path.c_str());
  std::string error;
  EXPECT_FALSE(sim::loadCatalogue(path, error));
}

}  // namespace

#include "bench/scenario_answers.h"
#include "bench/scenario_words.h"

namespace {

// Plays one `answer` step's words into the installed game; the mistake, when there is one.
std::string answerStep(const std::string& line) {
  std::vector<std::string> words;
  std::vector<bool> quoted;
  std::string mistake;
  EXPECT_TRUE(sim::splitWords(line, words, quoted, mistake)) << mistake;
  sim::readAnswerStep(words, quoted, sim::game().scripted, mistake);
  return mistake;
}

std::uint64_t* callWith(std::uint64_t hash, std::initializer_list<std::uint64_t> slots) {
  nativeInit(hash);
  for (std::uint64_t slot : slots) nativePush64(slot);
  return nativeCall();
}

TEST(Answers, WrittenThroughAPointerAVectorTakesThreeSlotsAndAnIntegerFourBytes) {
  sim::ScopedGame game;
  ASSERT_EQ(answerStep("answer 0x5555 out 1 vector 1 2.5 -3 then out 1 int 7"), "");
  std::uint32_t out[6];
  std::fill(std::begin(out), std::end(out), 0xAAAAAAAAu);
  callWith(0x5555, {9, reinterpret_cast<std::uint64_t>(out)});
  EXPECT_EQ(out[0], std::bit_cast<std::uint32_t>(1.0f));
  EXPECT_EQ(out[1], 0u);  // each float in the low half of its own 8-byte slot
  EXPECT_EQ(out[2], std::bit_cast<std::uint32_t>(2.5f));
  EXPECT_EQ(out[4], std::bit_cast<std::uint32_t>(-3.0f));
  EXPECT_EQ(out[5], 0u);
  std::fill(std::begin(out), std::end(out), 0xAAAAAAAAu);
  callWith(0x5555, {9, reinterpret_cast<std::uint64_t>(out)});
  callWith(0x5555, {9, reinterpret_cast<std::uint64_t>(out)});  // the last answer stays
  EXPECT_EQ(out[0], 7u);
  EXPECT_EQ(out[1], 0xAAAAAAAAu);  // four bytes, no more
  EXPECT_EQ(game->calls.back().answered, " out[1]=7");
}

// An array output, as GET_PED_NEARBY_PEDS takes one: a count, then handles, each in an 8-byte
// entry, written at offsets past the pointer.
TEST(Answers, AnArrayOutputTakesValuesAtOffsets) {
  sim::ScopedGame game;
  ASSERT_EQ(answerStep("answer 0x6666 out 1 at 0 int 2 out 1 at 8 int 42 out 1 at 16 int 43"), "");
  std::uint32_t out[8];
  std::fill(std::begin(out), std::end(out), 0xAAAAAAAAu);
  callWith(0x6666, {9, reinterpret_cast<std::uint64_t>(out)});
  EXPECT_EQ(out[0], 2u);
  EXPECT_EQ(out[2], 42u);
  EXPECT_EQ(out[4], 43u);
  EXPECT_EQ(out[1], 0xAAAAAAAAu);
  EXPECT_EQ(out[6], 0xAAAAAAAAu);  // nothing past the last value
  EXPECT_EQ(game->calls.back().answered, " out[1]=2 out[1+8]=42 out[1+16]=43");
  EXPECT_NE(answerStep("answer 0x6666 out 1 at -4 int 2"), "");
  EXPECT_NE(answerStep("answer 0x6666 out 1 at 8"), "");
}

TEST(Answers, ForArgumentsMatchNumbersFloatsByTheirBitsAndStarsAnything) {
  sim::ScopedGame game;
  ASSERT_EQ(answerStep("answer 0x6666 for 3 0.5 * int 1"), "");
  EXPECT_EQ(*callWith(0x6666, {3, std::bit_cast<std::uint32_t>(0.5f), 12345}), 1u);
  EXPECT_EQ(*callWith(0x6666, {3, std::bit_cast<std::uint32_t>(0.25f), 12345}), 0u);
  EXPECT_EQ(*callWith(0x6666, {3, std::bit_cast<std::uint32_t>(0.5f)}), 0u);  // another slot count
  EXPECT_EQ(*callWith(0x6666, {0xFFFFFFFF, 0, 0}), 0u);
  ASSERT_EQ(answerStep("answer 0x6666 for -1 * * int 2"), "");  // -1 as the slot carries it
  EXPECT_EQ(*callWith(0x6666, {0xFFFFFFFF, 0, 0}), 2u);
}

TEST(Answers, AStepThatGivesNoAnswerIsAMistake) {
  sim::ScopedGame game;
  for (const char* line : {"answer", "answer NO::SUCH_FUNCTION int 1", "answer 0x1 int", "answer 0x1 int x",
                           "answer 0x1 float one", "answer 0x1 vector 1 2", "answer 0x1 string bare",
                           "answer 0x1 out 17 int 1", "answer 0x1 then int 1", "answer 0x1 int 1 then",
                           "answer 0x1 for 2", "answer 0x1 bool 1", "answer 0x1 int 4294967296"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(answerStep(line), "");
  }
  EXPECT_TRUE(game->scripted.answers.empty());
}

}  // namespace
