// The whole plug-in in the simulated host: start-up, the toggle, the state file across
// restarts, and the upkeep while the set is worn.
#include <gtest/gtest.h>

#include "bench/jenkins_hash.h"
#include "tests/holster_world/holster_world.h"
#include "tests/unit/call_text.h"
#include "tests/unit/plugin_fixture.h"

namespace {

using Kind = sim::HostEvent::Kind;
constexpr DWORD defaultKey = 1;
const std::uint32_t frontCup = sim::jenkinsHash("player_zero_holster_front_cup_000");

struct Controller : test::PluginRun {
  bool wearsWholeSet() {
    return sim::wears(sim::holsterModel(g()).player, 0x527BDCF0) && sim::wears(sim::holsterModel(g()).player, 0x2A7EF979) &&
           sim::wears(sim::holsterModel(g()).player, frontCup);
  }
  bool upkeepRan(std::size_t since) {
    for (const sim::GameCall& c : sim::callsSince(since))
      if (c.name() == "attachObjectToCharacter") return true;
    return false;
  }
};

TEST_F(Controller, WaitsOneSecondThenReadsTheClockBeforeTheStateFile) {
  test::writeBytes(test::statePath, "0\r\n");
  load();
  sim::runFrames(1);
  std::vector<sim::HostEvent> events = g().hostEvents;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, Kind::scriptWait);
  EXPECT_EQ(events.back().value, 1000u);
  // Nothing happens in the game until a second has passed.
  const std::uint32_t started = g().tickMs;
  while (g().tickMs - started < 1000) {
    sim::runFrames(1);
    if (g().tickMs - started < 1000) {
      EXPECT_TRUE(g().calls.empty());
    }
  }
  ASSERT_GE(g().calls.size(), 2u);
  EXPECT_EQ(g().calls[0].name(), "gameTimer");
  EXPECT_EQ(g().calls[1].name(), "playerCharacter");
}

TEST_F(Controller, MissingStateFileKeepsItWaitingAFrameAtATimeWithTheHotkeyDead) {
  load();
  const int first = runUntilFirstPass(70);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(sim::callNamesSince(0), std::vector<std::string>{"gameTimer"});
  errors.lines();
  for (int frame = 0; frame < 5; ++frame) {
    releaseAndRunFrame(defaultKey);
    EXPECT_EQ(errors.lines(), std::vector<std::string>{"Error: Unable to open file for reading."});
  }
  EXPECT_EQ(g().calls.size(), 1u);  // no toggle, no upkeep
  sim::runFrames(7);  // the last release now lies more than 100 ms back
  EXPECT_EQ(errors.lines().size(), 7u);
  test::writeBytes(test::statePath, "0\r\n");
  sim::runFrames(1);
  EXPECT_EQ(sim::callNamesSince(1), std::vector<std::string>{"playerCharacter"});
  EXPECT_TRUE(errors.lines().empty());
  // None of the releases made while it waited toggles now.
  EXPECT_EQ(test::readBytes(test::statePath), "0\r\n");
  releaseAndRunFrame(defaultKey);
  EXPECT_EQ(test::readBytes(test::statePath), "1\r\n");
}

TEST_F(Controller, StateFileNumberDecidesWhetherTheUpkeepRuns) {
  struct Case {
    const char* state;
    bool equipped;
  };
  for (const Case& c : {Case{"0\r\n", false}, Case{"1\r\n", true}, Case{"2\r\n", true},
                        Case{"-1\r\n", true}}) {
    SCOPED_TRACE(c.state);
    restart();
    test::writeBytes(test::statePath, c.state);
    ASSERT_GT(runUntilFirstPass(), 0);
    std::size_t m = mark();
    sim::runFrames(3);
    EXPECT_EQ(upkeepRan(m), c.equipped);
    // Start-up itself never changes the character; the audit does, once it falls due.
    EXPECT_EQ(wearsWholeSet(), c.equipped);
    EXPECT_EQ(test::readBytes(test::statePath), c.state);  // start-up writes nothing
  }
}

TEST_F(Controller, ReleaseWhileUnequippedPutsTheSetOnAndWritesOne) {
  startWithState("0\r\nkeep\r\n");
  std::vector<std::string> fileAtCall;
  g().onCall = [&](const sim::GameCall&) { fileAtCall.push_back(*stateFile()); };
  std::size_t m = mark();
  releaseAndRunFrame(defaultKey);
  const std::vector<std::string> names = sim::callNamesSince(m);
  const std::vector<std::string> toggle(names.begin() + 1, names.begin() + 12);
  EXPECT_EQ(names[0], "playerCharacter");
  EXPECT_EQ(toggle, (std::vector<std::string>{"hashName", "hashName", "applyOutfitAssets",
                                              "hashName", "hashName", "applyOutfitAssets",
                                              "hashName", "hashName", "hashName",
                                              "applyOutfitAssets", "refreshCharacterLook"}));
  // Belt, cup, front cup, in this order.
  std::vector<std::uint32_t> drawables;
  for (const sim::GameCall& c : sim::callsSince(m))
    if (c.name() == "applyOutfitAssets") drawables.push_back(c.hash32(1));
  EXPECT_EQ(drawables, (std::vector<std::uint32_t>{0x527BDCF0, 0x2A7EF979,
                                                   sim::jenkinsHash("player_zero_holster_front_cup_000")}));
  // The file is written after the pieces are on and before the look is refreshed.
  EXPECT_EQ(fileAtCall[10], "0\r\nkeep\r\n");
  EXPECT_EQ(fileAtCall[11], "1\r\nkeep\r\n");
  // The upkeep runs in the same pass.
  EXPECT_EQ(names[12], "weaponObjectAtSlot");
  EXPECT_EQ(names[13], "attachObjectToCharacter");
  EXPECT_TRUE(wearsWholeSet());
  EXPECT_EQ(sim::holsterModel(g()).refreshes[sim::holsterModel(g()).player], 1);
}

TEST_F(Controller, ReleaseWhileEquippedWritesZeroFirstThenTakesTheSetOff) {
  startWithState("0\r\n");
  releaseAndRunFrame(defaultKey);
  sim::runFrames(2);
  std::vector<std::string> fileAtCall;
  g().onCall = [&](const sim::GameCall&) { fileAtCall.push_back(*stateFile()); };
  std::size_t m = mark();
  releaseAndRunFrame(defaultKey);
  using test::h;
  using test::hashed;
  const std::string p = std::to_string(sim::holsterModel(g()).player);
  EXPECT_EQ(test::describedSince(m),
            (std::vector<std::string>{
                "playerCharacter() -> " + p,
                hashed("gunbelts"), "removeOutfitCategory(" + p + ", " + h("gunbelts") + ", 1)",
                hashed("holsters_right"), "removeOutfitCategory(" + p + ", " + h("holsters_right") + ", 1)",
                hashed("holsters_left"), "removeOutfitCategory(" + p + ", " + h("holsters_left") + ", 1)",
                "refreshCharacterLook(" + p + ", 1, 1, 1, 1, 1)"}));
  // Line 1 already holds 0 when the first of the seven calls is made.
  EXPECT_EQ(fileAtCall.at(1), "0\r\n");
  EXPECT_TRUE(sim::worn(sim::holsterModel(g()).player).empty());
  // No upkeep in that pass or any pass after it.
  m = mark();
  sim::runFrames(5);
  EXPECT_FALSE(upkeepRan(m));
}

TEST_F(Controller, OneToggleAFrameAndNoneForAHeldKeyOrALateRelease) {
  startWithState("0\r\n");
  // Two releases between two frames: one toggle.
  sim::keyUp(defaultKey);
  sim::keyUp(defaultKey);
  sim::runFrames(1);
  EXPECT_EQ(stateFile(), "1\r\n");
  sim::runFrames(1);
  EXPECT_EQ(stateFile(), "1\r\n");

  // A key held down, the host repeating its key-down: nothing until it goes up.
  for (int frame = 0; frame < 5; ++frame) {
    sim::keyDown(defaultKey, frame > 0);
    sim::runFrames(1);
  }
  EXPECT_EQ(stateFile(), "1\r\n");
  releaseAndRunFrame(defaultKey);
  EXPECT_EQ(stateFile(), "0\r\n");

  // A release that lies 100 ms back when the pass tests the key is not seen.
  sim::keyUp(defaultKey);
  g().tickMs += 100 - g().tickStepMs;
  sim::runFrames(1);
  EXPECT_EQ(stateFile(), "0\r\n");
  // ... while one 99 ms back is.
  sim::keyUp(defaultKey);
  g().tickMs += 99 - g().tickStepMs;
  sim::runFrames(1);
  EXPECT_EQ(stateFile(), "1\r\n");
}

TEST_F(Controller, RememberedEquipPutsNothingOnAtStartUpAndTheFirstAuditDoes) {
  startWithState("1\r\n");
  // The first pass ran in the frame start-up ended in, with no time for an audit.
  EXPECT_TRUE(sim::worn(sim::holsterModel(g()).player).empty());
  EXPECT_EQ(sim::holsterModel(g()).refreshes[sim::holsterModel(g()).player], 0);
  sim::runFrames(1);
  EXPECT_TRUE(wearsWholeSet());
  EXPECT_EQ(sim::holsterModel(g()).refreshes[sim::holsterModel(g()).player], 1);
}

TEST_F(Controller, ReleaseInTheFirstPassUnequipsByTheRememberedStateAlone) {
  test::writeBytes(test::statePath, "1\r\n");
  load();
  // Run to just before the start-up wait ends, then release: the first pass sees it.
  std::size_t m = 0;
  while (g().calls.empty()) {
    const sim::Script* script = sim::scriptOf(plugin.module());
    if (g().tickMs + g().tickStepMs >= script->wakeAtMs && script->waiting) sim::keyUp(defaultKey);
    sim::runFrames(1);
  }
  std::vector<std::string> names = sim::callNamesSince(m);
  EXPECT_EQ(count(names, "removeOutfitCategory"), 3);
  EXPECT_EQ(count(names, "refreshCharacterLook"), 1);
  EXPECT_EQ(count(names, "attachObjectToCharacter"), 0);
  EXPECT_EQ(stateFile(), "0\r\n");
}

TEST_F(Controller, UnwritableStateFileStillTogglesAndARestartBringsBackTheOldState) {
  startWithState("0\r\n");
  if (!dir.makeUnwritable(test::statePath)) {
    // A skip would leave the behaviour untested where it must be tested.
    if (std::getenv("CI") != nullptr) FAIL() << "cannot make a file unwritable on this CI machine";
    GTEST_SKIP() << "cannot make a file unwritable here";
  }
  errors.lines();
  releaseAndRunFrame(defaultKey);
  EXPECT_EQ(errors.lines(), std::vector<std::string>{"Error: Unable to open file for writing."});
  EXPECT_TRUE(wearsWholeSet());
  EXPECT_EQ(stateFile(), "0\r\n");
  std::size_t m = mark();
  sim::runFrames(1);
  EXPECT_TRUE(upkeepRan(m));

  restart();
  ASSERT_GT(runUntilFirstPass(), 0);
  m = mark();
  sim::runFrames(3);
  EXPECT_FALSE(upkeepRan(m));
  EXPECT_TRUE(sim::worn(sim::holsterModel(g()).player).empty());
}

TEST_F(Controller, EquipSurvivesARestart) {
  startWithState("0\r\n");
  releaseAndRunFrame(defaultKey);
  EXPECT_EQ(stateFile(), "1\r\n");
  restart();
  EXPECT_TRUE(sim::worn(sim::holsterModel(g()).player).empty());  // the new game starts with nothing on
  ASSERT_GT(runUntilFirstPass(), 0);
  sim::runFrames(1);
  EXPECT_TRUE(wearsWholeSet());
}

TEST_F(Controller, ANewPlayerHandleIsActedOnFromTheNextPass) {
  startWithState("1\r\n");
  sim::runFrames(1);
  sim::holsterModel(g()).player = 55;
  sim::runFrames(2);
  EXPECT_EQ(sim::holsterModel(g()).attachments.back().character, 55);
  EXPECT_TRUE(wearsWholeSet());
}

}  // namespace
