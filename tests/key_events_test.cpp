// The key-event table and the recent-release test: the 100 ms window in wrapping 32-bit
// arithmetic, consuming a release, and messages from another thread.
#include "input/key_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sim/game.h"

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
  game->keyboard = recordKeyEvent;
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
    const bool zero = e.stampAndReleased == 0 && e.altHeld == 0 && e.heldBefore == 0;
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
  }
}

TEST(RecordKeyEvent, StoresTheStampAndTheFlagsAsPassed) {
  sim::ScopedGame game;
  game->tickMs = 777;
  recordKeyEvent(20, 3, 9, TRUE, 5, 0, 2);
  const KeyEvent& e = KeyEventTable[20];
  EXPECT_EQ(e.stampAndReleased.load(), (std::uint64_t{2} << 32) | 777);
  EXPECT_EQ(e.altHeld.load(), 5u);
  EXPECT_EQ(e.heldBefore.load(), 0u);
}

// One thread delivers messages while the script side tests and consumes: no release is
// reported twice, and nothing is reported where no release came.
TEST(KeyEventTableStress, ReleasesFromAnotherThreadAreReportedAtMostOnce) {
  sim::ScopedGame game;
  constexpr std::uint32_t key = 30;
  constexpr int messages = 200000;
  std::atomic<bool> done{false};
  std::atomic<int> reports{0};
  int releases = 0;
  std::thread keyboard([&] {
    for (int i = 0; i < messages; ++i) {
      game->tickMs.fetch_add(1);  // a stamp of its own for every message
      bool up = i % 3 == 2;
      releases += up;
      int before = reports.load();
      recordKeyEvent(key, 1, 0, FALSE, FALSE, up ? TRUE : FALSE, up ? TRUE : FALSE);
      // Give the script side a moment to see some of the releases before the next key-down.
      for (int spin = 0; up && i % 2 == 0 && spin < 2000 && reports.load() == before; ++spin)
        std::this_thread::yield();
    }
    done = true;
  });
  while (!done) reports += keyReleasedRecently(key, true);
  keyboard.join();
  reports += keyReleasedRecently(key, true);
  EXPECT_LE(reports, releases);
  EXPECT_GT(reports, 0);

  // Key-downs alone: never a report.
  done = false;
  int falseReports = 0;
  std::thread downs([&] {
    for (int i = 0; i < messages / 4; ++i) recordKeyEvent(key + 1, 1, 0, FALSE, FALSE, FALSE, FALSE);
    done = true;
  });
  while (!done) falseReports += keyReleasedRecently(key + 1, true);
  downs.join();
  EXPECT_EQ(falseReports, 0);
}

}  // namespace
