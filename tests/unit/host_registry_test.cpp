// The simulated host as any loader and any plug-in meet it: registrations before the game
// exists, one script per module, every keyboard handler, and unregistration by module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/game/game_functions.h"
#include "bench/game.h"
#include "bench/protocol.h"

namespace {

// What the bodies and handlers below did, in order.
std::vector<std::string> happened;

template <char Name>
void loopingBody() {
  for (;;) {
    happened.push_back(std::string("script ") + Name);
    scriptWait(0);
  }
}

template <char Name>
void handler(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  happened.push_back(std::string("handler ") + Name + " " + std::to_string(key) + (released ? " up" : " down"));
}

HINSTANCE moduleNumber(std::uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

struct HostRegistry : ::testing::Test {
  void SetUp() override { happened.clear(); }
};

TEST_F(HostRegistry, WhatALoaderRegisteredBeforeAnyGameTheFirstGameRunsWithItsEvents) {
  // A loader loads two plug-ins before the game starts: nothing can fault yet.
  scriptRegister(moduleNumber(1), loopingBody<'a'>);
  keyboardHandlerRegister(handler<'a'>);
  scriptRegister(moduleNumber(2), loopingBody<'b'>);
  keyboardHandlerRegister(handler<'b'>);

  sim::ScopedGame game;
  ASSERT_EQ(game->hostEvents.size(), 4u);
  EXPECT_EQ(game->hostEvents[0].kind, sim::HostEvent::Kind::scriptRegister);
  EXPECT_EQ(game->hostEvents[3].kind, sim::HostEvent::Kind::keyboardHandlerRegister);
  sim::runFrames(2);
  sim::keyUp(121);
  EXPECT_EQ(happened, (std::vector<std::string>{"script a", "script b", "script a", "script b",
                                                "handler a 121 up", "handler b 121 up"}));
  scriptUnregister(moduleNumber(1));
  scriptUnregister(moduleNumber(2));
  keyboardHandlerUnregister(handler<'a'>);
  keyboardHandlerUnregister(handler<'b'>);
}

TEST_F(HostRegistry, ScriptsAreOnePerModuleAndUnregisteredByModule) {
  sim::ScopedGame game;
  scriptRegister(moduleNumber(1), loopingBody<'a'>);
  scriptRegister(moduleNumber(2), loopingBody<'b'>);
  scriptRegister(moduleNumber(1), loopingBody<'c'>);  // module 1 again: its script is replaced
  sim::runFrames(1);
  EXPECT_EQ(happened, (std::vector<std::string>{"script b", "script c"}));

  happened.clear();
  scriptUnregister(moduleNumber(2));
  scriptUnregister(moduleNumber(3));  // never registered: nothing changes
  sim::runFrames(1);
  EXPECT_EQ(happened, (std::vector<std::string>{"script c"}));
  ASSERT_EQ(game->registered.scripts.size(), 1u);
  EXPECT_EQ(game->registered.scripts[0].module, moduleNumber(1));
  scriptUnregister(moduleNumber(1));
  sim::runFrames(1);
  EXPECT_EQ(happened.size(), 1u);
}

TEST_F(HostRegistry, EveryKeyboardHandlerIsCalledInOrderAndEachUnregistersAlone) {
  sim::ScopedGame game;
  keyboardHandlerRegister(handler<'a'>);
  keyboardHandlerRegister(handler<'b'>);
  sim::keyDown(65);
  keyboardHandlerUnregister(handler<'a'>);
  sim::keyUp(65);
  keyboardHandlerUnregister(handler<'b'>);
  sim::keyUp(66);
  EXPECT_EQ(happened, (std::vector<std::string>{"handler a 65 down", "handler b 65 down", "handler b 65 up"}));
}

// A second copy of a plug-in, unloaded while the first runs on, takes only its own script.
TEST_F(HostRegistry, AnotherModulesUnregisterLeavesARunningScriptFreeToCallTheGame) {
  sim::ScopedGame game;
  std::vector<sim::Breach> seen;
  sim::ScopedBreachHandler record([&](sim::Breach b, const std::string&) { seen.push_back(b); });
  static int calls = 0;
  calls = 0;
  scriptRegister(moduleNumber(1), [] {
    for (;;) {
      gameTimer();
      ++calls;
      scriptWait(0);
    }
  });
  scriptRegister(moduleNumber(2), loopingBody<'b'>);
  sim::runFrames(1);
  scriptUnregister(moduleNumber(2));
  sim::runFrames(2);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(seen.empty());
  scriptUnregister(moduleNumber(1));
}

TEST_F(HostRegistry, AGameCallBeforeAnyGameIsABreachNotAFault) {
  std::vector<sim::Breach> seen;
  sim::ScopedBreachHandler record([&](sim::Breach b, const std::string&) { seen.push_back(b); });
  gameTimer();
  scriptWait(0);
  ASSERT_EQ(seen.size(), 3u);  // nativeInit, nativeCall and the wait
  for (sim::Breach b : seen) EXPECT_EQ(b, sim::Breach::callBeforeGame);
  // A plug-in's detach at process exit, after the game has gone, finds nothing to fault on.
  scriptUnregister(moduleNumber(9));
  keyboardHandlerUnregister(handler<'a'>);
  sim::ScopedGame game;
  EXPECT_TRUE(game->registered.scripts.empty());
}

}  // namespace
