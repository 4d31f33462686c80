// The simulated host stops a run that breaks the call protocol a real host relies on: each
// breach, made here as a faulty plug-in would make it, is reported with its kind, its frame
// and the call; a run that keeps the protocol reports nothing.
#include "bench/protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "plugin/game/game_functions.h"
#include "bench/game.h"

namespace {

constexpr std::uint64_t gameTimerHash = 0x4F67E8ECA7D3F667;
constexpr std::uint64_t playerCharacterHash = 0x096275889B8E0EE0;
constexpr std::uint64_t attachHash = 0x6B9BBD38AB0796DF;

std::function<void()> scriptBodyAction;
void scriptBody() {
  scriptBodyAction();
  for (;;) scriptWait(0);
}

void keyboardThatCallsTheGame(DWORD, WORD, BYTE, BOOL, BOOL, BOOL, BOOL) { playerCharacter(); }

TEST(StrictHost, EveryBreachOfTheCallProtocolIsReported) {
  struct Case {
    const char* what;
    std::function<void()> faultyPlugin;
    sim::Breach expected;
    const char* callNamed;  // the message names this call
  };
  const Case cases[] = {
      {"a slot pushed with no call begun", [] { nativePush64(1); }, sim::Breach::pushWithoutInit,
       "nativePush64"},
      {"a call made with none begun", [] { nativeCall(); }, sim::Breach::callWithoutInit, "nativeCall"},
      {"a call begun inside another",
       [] {
         nativeInit(gameTimerHash);
         nativeInit(playerCharacterHash);
       },
       sim::Breach::nestedCall, "playerCharacter"},
      {"an 18th slot",
       [] {
         nativeInit(attachHash);
         for (int i = 0; i < 18; ++i) nativePush64(0);
       },
       sim::Breach::tooManySlots, "attachObjectToCharacter"},
      {"a slot the function does not take",
       [] {
         nativeInit(playerCharacterHash);
         nativePush64(7);
         nativeCall();
       },
       sim::Breach::wrongSlotCount, "playerCharacter"},
      {"a wait outside the script body", [] { scriptWait(0); }, sim::Breach::waitOutsideScript,
       "scriptWait"},
      {"a game call from the entry",
       [] {
         sim::InsideCallback entry(sim::PluginCallback::entry);
         gameTimer();
       },
       sim::Breach::hostCallFromEntry, "gameTimer"},
      {"a game call from the keyboard callback",
       [] {
         keyboardHandlerRegister(keyboardThatCallsTheGame);
         sim::keyUp(1);
       },
       sim::Breach::hostCallFromKeyboard, "playerCharacter"},
      {"a game call after the script was unregistered",
       [] {
         scriptBodyAction = [] {};
         scriptRegister(nullptr, scriptBody);
         sim::runFrames(1);
         scriptUnregister(nullptr);
         gameTimer();
       },
       sim::Breach::callAfterUnregister, "gameTimer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame game;
    game->frame = 41;
    std::vector<sim::Breach> seen;
    std::string message;
    sim::ScopedBreachHandler record([&](sim::Breach b, const std::string& m) {
      seen.push_back(b);
      if (message.empty()) message = m;
    });
    c.faultyPlugin();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), c.expected);
    EXPECT_NE(message.find(sim::breachName(c.expected)), std::string::npos) << message;
    EXPECT_NE(message.find(c.callNamed), std::string::npos) << message;
    EXPECT_NE(message.find("frame 4"), std::string::npos) << message;  // 41, or 42 after a frame
  }
}

TEST(StrictHost, CallsThatKeepTheProtocolReportNothing) {
  sim::ScopedGame game;
  std::vector<sim::Breach> seen;
  sim::ScopedBreachHandler record([&](sim::Breach b, const std::string&) { seen.push_back(b); });
  scriptBodyAction = [] {
    gameTimer();
    std::int32_t out = 0;
    weaponAtSlot(playerCharacter(), &out, 0, 3, 1);
    scriptWait(1000);
  };
  scriptRegister(nullptr, scriptBody);
  sim::runFrames(70);
  scriptUnregister(nullptr);
  EXPECT_TRUE(seen.empty());
}

}  // namespace

namespace {

// With no handler of a test's own, a breach ends the run at once, with status 3 and the
// message, so no fault can pass a scenario by being recorded and ignored.
TEST(StrictHostDeathTest, ABreachStopsTheRunWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::ScopedGame game;
        nativePush64(1);
      },
      ::testing::ExitedWithCode(3), "host: protocol breach: nativePush64 without nativeInit, in frame 0");
}

}  // namespace
