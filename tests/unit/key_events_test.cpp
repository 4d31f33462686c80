// The key-event table and the recent-release test: the 100 ms window in wrapping 32-bit
// arithmetic, consuming a release, and messages from another thread.
#include "plugin/input/key_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bench/game.h"

namespace {

// The table lives as long as the library, so every case below uses key codes of its own.
struct Step {
  enum Kind { down, held, up, peek, consume } kind;
  std::uint32_t atMs;
  bool expected = false;  // for peek and consume
};

struct Case {
  const char* what;
  std::uint32_t key;
  std::vector<Step> steps;
  bool entryZeroAtEnd;
};

TEST(KeyReleasedRecently, FollowsTheWindowTheConsumeRuleAndTheLastMessage) {
  const Case cases[] = {
      {"never-written entry", 200, {{Step::peek, 0}, {Step::consume, 5000}, {Step::peek, 0xFFFFFFFF}}, true},
      {"consumed within 50 ms, then gone",
       10, {{Step::up, 1000}, {Step::consume, 1050, true}, {Step::consume, 1050}}, true},
      {"100 ms or more late is not seen and the entry stays",
       11, {{Step::up, 1000}, {Step::consume, 1100}, {Step::consume, 5000}}, false},
      {"peeks answer until 100 ms have passed",
       12, {{Step::up, 1000}, {Step::peek, 1000, true}, {Step::peek, 1050, true}, {Step::peek, 1099, true},
            {Step::peek, 1100}}, false},
      {"a key-down after the release wipes it out",
       13, {{Step::up, 1000}, {Step::down, 1010}, {Step::consume, 1020}}, false},
      {"held-key repeats never answer until the release",
       14, {{Step::down, 1000}, {Step::held, 1030}, {Step::consume, 1031}, {Step::held, 1060},
            {Step::consume, 1061}, {Step::up, 1090}, {Step::consume, 1091, true}}, true},
      {"key 254 is tracked", 254, {{Step::up, 1000}, {Step::consume, 1001, true}}, true},
      {"released 6 ms before the wrap: not seen before it, seen after while below 94",
       15, {{Step::up, 0xFFFFFFFA}, {Step::peek, 0xFFFFFFFB}, {Step::peek, 0xFFFFFFFF},
            {Step::peek, 0, true}, {Step::peek, 93, true}, {Step::peek, 94}}, false},
      {"an unconsumed release counts again after the counter wraps",
       16, {{Step::up, 1000}, {Step::consume, 2000}, {Step::consume, 1099, true}}, true},
  };
  sim::ScopedGame game;
  game->registered.keyboardHandlers = {recordKeyEvent};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.atMs);
      game->tickMs = s.atMs;
      switch (s.kind) {
        case Step::down: sim::keyDown(c.key); break;
        case Step::held: sim::keyDown(c.key, true); break;
        case Step::up: sim::keyUp(c.key); break;
        case Step::peek: EXPECT_EQ(keyReleasedRecently(c.key, false), s.expected); break;
        case Step::consume: EXPECT_EQ(keyReleasedRecently(c.key, true), s.expected); break;
      }
    }
    const KeyEvent& e = KeyEventTable[c.key];
    const bool zero = e.message == 0 && e.altHeld == 0 && e.heldBefore == 0 && e.released == 0;
    EXPECT_EQ(zero, c.entryZeroAtEnd);
  }
}

TEST(KeyReleasedRecently, CodesFrom255UpAreNeverRecordedNorReported) {
  sim::ScopedGame game;
  for (std::uint32_t key : {255u, 300u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(key);
    recordKeyEvent(key, 1, 0, FALSE, FALSE, TRUE, TRUE);
    EXPECT_FALSE(keyReleasedRecently(key, false));
    EXPECT_FALSE(keyReleasedRecently(key, true));
    // The entry such a hotkey is given at load is no tracked key's: a release of the key its
    // code would wrap or cut to (300 to 45 or 44, 255 to 0 or 255 to 254) never reaches it.
    for (std::uint32_t tracked = 0; tracked < keyTableSize; ++tracked) {
      recordKeyEvent(tracked, 1, 0, FALSE, FALSE, TRUE, TRUE);
      EXPECT_FALSE(entryReleasedRecently(keyEventEntry(key), false)) << tracked;
    }
  }
}

TEST(RecordKeyEvent, StoresTheStampAndTheFlagsAsPassed) {
  sim::ScopedGame game;
  game->tickMs = 777;
  recordKeyEvent(20, 3, 9, TRUE, 5, 0, 2);  // any non-zero last flag is a release
  const KeyEvent& e = KeyEventTable[20];
  EXPECT_EQ(e.altHeld.load(), 5u);
  EXPECT_EQ(e.heldBefore.load(), 0u);
  EXPECT_EQ(e.released.load(), 2u);
  game->tickMs = 876;  // the stamp is the arrival: 99 ms later it still counts, 100 not
  EXPECT_TRUE(keyReleasedRecently(20, false));
  game->tickMs = 877;
  EXPECT_FALSE(keyReleasedRecently(20, false));
}

// A message that arrives between the test's look at the entry and its clear stays, whatever
// its stamp: the clock's probe delivers it from inside the test's own GetTickCount.
TEST(KeyReleasedRecently, AMessageArrivingDuringTheConsumingTestIsKept) {
  struct Arrival {
    const char* what;
    std::uint32_t secondStampMs;  // the first release is stamped 1000
    bool up;
  };
  const Arrival cases[] = {
      {"a second release with the same stamp", 1000, true},
      {"a second release one millisecond later", 1001, true},
      {"a key-down with the same stamp", 1000, false},
  };
  std::uint32_t key = 40;
  for (const Arrival& c : cases) {
    SCOPED_TRACE(c.what);
    sim::ScopedGame game;
    game->registered.keyboardHandlers = {recordKeyEvent};
    game->tickMs = 1000;
    sim::keyUp(key);
    game->tickMs = c.secondStampMs;
    game->onTickRead = [&] { c.up ? sim::keyUp(key) : sim::keyDown(key); };
    EXPECT_TRUE(keyReleasedRecently(key, true));
    EXPECT_FALSE(game->onTickRead);  // the probe ran inside the test
    // The newer message is in the entry, not wiped by the clear of the older one.
    EXPECT_EQ(keyReleasedRecently(key, true), c.up);
    ++key;
  }
}

// One thread delivers releases one at a time, each waiting until the script side has seen it,
// while the script side tests and consumes without pause: every release is reportable, so
// each must be reported exactly once.
TEST(KeyEventTableStress, EveryReleaseFromAnotherThreadIsReportedExactlyOnce) {
  sim::ScopedGame game;
  constexpr std::uint32_t key = 30;
  constexpr int releases = 20000;
  std::atomic<bool> done{false};
  std::atomic<int> reports{0};
  std::atomic<int> lost{0};
  std::thread keyboard([&] {
    for (int i = 0; i < releases; ++i) {
      game->tickMs.fetch_add(1);  // the window never closes while the release waits
      recordKeyEvent(key, 1, 0, FALSE, FALSE, TRUE, TRUE);
      int spins = 0;
      while (reports.load() <= i && ++spins < 1000000) std::this_thread::yield();
      if (reports.load() <= i) {
        ++lost;  // never seen: no use waiting for the rest
        break;
      }
    }
    done = true;
  });
  while (!done) reports += keyReleasedRecently(key, true);
  keyboard.join();
  reports += keyReleasedRecently(key, true);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(reports, releases);

  // Key-downs alone: never a report.
  done = false;
  int falseReports = 0;
  std::thread downs([&] {
    for (int i = 0; i < 50000; ++i) recordKeyEvent(key + 1, 1, 0, FALSE, FALSE, FALSE, FALSE);
    done = true;
  });
  while (!done) falseReports += keyReleasedRecently(key + 1, true);
  downs.join();
  EXPECT_EQ(falseReports, 0);
}

}  // namespace
