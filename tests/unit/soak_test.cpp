// A soak of the loaded plug-in: thousands of frames in which the game answers with hostile
// values (handles 0 and -1, negative and zero piece counts, hashes with the top bit set,
// unknown drawables, result slots with a dirty high half, a clock that stands, runs backwards,
// jumps and wraps, an outfit that changes under the audit), keyboard messages at random from
// another thread between frames, and the state file deleted, made read-only and restored at
// random, with a restart half-way. The soak keeps its own model of the hotkey's last message,
// so every frame's toggle, or its absence, is predicted from the messages and checked; the
// rest of every frame against what the controller must do, and the state file against the
// last toggle whose write could succeed.
#include <atomic>
#include <climits>
#include <random>
#include <thread>

#include "bench/jenkins_hash.h"
#include "tests/holster_world/holster_world.h"
#include "tests/unit/plugin_fixture.h"

namespace {

using test::statePath;

constexpr DWORD hotkey = 121;
constexpr int framesPerHalf = 5000;
constexpr const char* otherLine = "kept 42";

enum class FileState { present, readOnly, missing };

struct Soak : test::PluginRun {
  std::mt19937 random{20261230};
  FileState file = FileState::present;
  int lineOne = 0;            // line 1 as the last write that could succeed left it
  bool equipped = false;      // what the controller must believe
  std::int32_t lastAudit = 0; // the clock reading of the last audit, or of start-up
  int toggles = 0, equippedFrames = 0, audits = 0, failedWrites = 0, readOnlyRefused = 0;
  std::size_t callsChecked = 0;

  // The soak's model of the hotkey's entry: its last message, until a toggle consumes it.
  struct LastMessage {
    bool any = false, released = false;
    std::uint32_t stampMs = 0;
  } hotkeyMessage;
  int predictedToggles = 0, staleReleases = 0;

  // Whether this frame's pass must toggle, by the model: a release less than 100 ms old.
  bool toggleDue() {
    const std::uint32_t now = g().tickMs.load() + g().tickStepMs;  // the frame moves the clock first
    return hotkeyMessage.any && hotkeyMessage.released && now < hotkeyMessage.stampMs + 100;
  }

  std::string fileBytes() const { return std::to_string(lineOne) + "\r\n" + otherLine + "\r\n"; }

  int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  void makeTheGameHostile() {
    sim::Game& sg = g();
    if (pick(40) == 0) sim::holsterModel(sg).player = std::array{1, 1, 0, -1, 7, INT_MIN}[pick(6)];
    if (pick(40) == 0) sim::holsterModel(sg).weaponObject = std::array{4242, 0, -1}[pick(3)];
    if (pick(30) == 0) {
      sim::holsterModel(sg).pieceCountOverridden = pick(3) == 0;
      sim::holsterModel(sg).pieceCountOverride = std::array{0, -1, -100, INT_MIN, 3, 40}[pick(6)];
    }
    if (pick(50) == 0) sg.resultHighHalf = pick(2) == 0 ? 0 : 0xFFFFFFFF00000000ull;
    if (pick(25) == 0) sg.gameClockStep = std::array{16, 16, 16, 3, 0, -16, 6, 7, 1000000}[pick(9)];
    // Jump forward to just short of the wrap (never back across it, which would stall the
    // audit until the clock caught up with the last one, some 2^31 ticks later).
    if (pick(200) == 0 && sg.gameClock >= 0) sg.gameClock = INT_MAX - pick(40);
    if (pick(10) == 0) {
      const std::uint32_t drawable = pick(2) == 0 ? 0x80000000u | static_cast<std::uint32_t>(random())
                                                  : static_cast<std::uint32_t>(random());
      sim::wear(sim::holsterModel(sg).player, drawable, "");
    }
    if (pick(20) == 0) sim::wear(sim::holsterModel(sg).player, sim::jenkinsHash("player_zero_ammo_pistol_004"), "ammo_pistols");
    if (pick(15) == 0 && !sim::worn(sim::holsterModel(sg).player).empty()) sim::worn(sim::holsterModel(sg).player).erase(sim::worn(sim::holsterModel(sg).player).begin());
  }

  void changeTheStateFile() {
    if (pick(50) != 0) return;
    const std::string name = std::string(statePath);
    switch (file) {
      case FileState::present:
        if (pick(2) == 0) {
          std::filesystem::remove(name);
          file = FileState::missing;
        } else if (dir.makeUnwritable(name)) {
          file = FileState::readOnly;
        }
        break;
      case FileState::readOnly:
        dir.makeWritable(name);
        file = FileState::present;
        break;
      case FileState::missing:
        test::writeBytes(name, fileBytes());
        file = FileState::present;
        break;
    }
  }

  // Checks one frame's game calls, from its first pass on, against the controller's rules.
  void checkFrame(const std::vector<sim::GameCall>& calls, std::size_t hostMark, bool expectToggle) {
    int waits = 0;
    for (std::size_t i = hostMark; i < g().hostEvents.size(); ++i)
      if (g().hostEvents[i].kind == sim::HostEvent::Kind::scriptWait) ++waits;
    ASSERT_EQ(waits, 1) << "the pass must yield exactly once, at its end";
    ASSERT_EQ(g().hostEvents.back().kind, sim::HostEvent::Kind::scriptWait);

    std::size_t at = 0;
    auto next = [&]() -> const sim::GameCall& { return calls.at(at++); };
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(next().name(), "playerCharacter");
    const bool toggled = at < calls.size() && calls[at].name() != "weaponObjectAtSlot";
    ASSERT_EQ(toggled, expectToggle) << "the model says the pass must " << (expectToggle ? "" : "not ")
                                     << "toggle";
    if (toggled) {
      const std::size_t length = equipped ? 7 : 11;  // three removals, or three pieces put on
      ASSERT_GE(calls.size(), at + length);
      at += length;
      ASSERT_EQ(calls[at - 1].name(), "refreshCharacterLook");
      const std::vector<std::string> written = errors.lines();
      equipped = !equipped;
      ++toggles;
      if (file == FileState::present) {
        lineOne = equipped ? 1 : 0;
        EXPECT_TRUE(written.empty()) << ::testing::PrintToString(written);
      } else {
        ++failedWrites;
        readOnlyRefused += file == FileState::readOnly;
        EXPECT_EQ(written, std::vector<std::string>{file == FileState::missing
                                                       ? "Error: Unable to open file for reading."
                                                       : "Error: Unable to open file for writing."});
      }
    }
    if (!equipped) {
      ASSERT_EQ(at, calls.size()) << "no upkeep while the set is off";
      return;
    }
    ++equippedFrames;
    ASSERT_GE(calls.size(), at + 3);
    EXPECT_EQ(next().name(), "weaponObjectAtSlot");
    EXPECT_EQ(next().name(), "attachObjectToCharacter");
    const sim::GameCall& clock = next();
    ASSERT_EQ(clock.name(), "gameTimer");
    const auto now = static_cast<std::int32_t>(clock.result);
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                                   static_cast<std::uint32_t>(lastAudit));
    if (elapsed <= 6) {
      ASSERT_EQ(at, calls.size()) << "three upkeep calls and nothing else without an audit";
      return;
    }
    ++audits;
    ASSERT_EQ(next().name(), "weaponAtSlot");
    ASSERT_EQ(calls.back().name(), "gameTimer");
    lastAudit = static_cast<std::int32_t>(calls.back().result);
  }

  // Puts a deleted or read-only state file back as the last possible write left it.
  void restoreTheStateFile() {
    if (file == FileState::readOnly) dir.makeWritable(statePath);
    if (file == FileState::missing) test::writeBytes(statePath, fileBytes());
    file = FileState::present;
  }

  void startAndSoak() {
    // The outfit changes under the audit: pieces vanish and ammo appears between its queries.
    std::mt19937 underAudit(random());
    g().onCall = [&underAudit](const sim::GameCall& call) {
      if (call.name() != "outfitPieceAssets" || underAudit() % 4 != 0) return;
      std::vector<sim::Piece>& pieces = sim::worn(sim::holsterModel(sim::game()).player);
      if (underAudit() % 2 == 0 && !pieces.empty()) pieces.erase(pieces.begin() + underAudit() % pieces.size());
      else sim::wear(sim::holsterModel(sim::game()).player, sim::jenkinsHash("player_zero_ammo_pistol_001"), "ammo_pistols");
    };
    // Start-up: the clock read before the state file sets the first audit's reference.
    const std::size_t startMark = mark();
    ASSERT_GT(runUntilFirstPass(), 0);
    std::vector<sim::GameCall> startup = sim::callsSince(startMark);
    lastAudit = static_cast<std::int32_t>(startup.front().result);
    equipped = lineOne != 0;
    errors.lines();
    // Keys from now on: a toggle in the start-up pass would go unchecked. The keyboard thread
    // delivers a batch of messages between two frames when asked, and tells each one to the
    // model, so the model knows every message that reaches the plug-in and in which order.
    hotkeyMessage = {};
    std::atomic<int> batch{0};  // messages to deliver now; -1 ends the thread
    const std::uint32_t keySeed = random();
    std::thread keyboard([&] {
      std::mt19937 keys(keySeed);
      for (;;) {
        int n = batch.load(std::memory_order_acquire);
        if (n < 0) return;
        if (n == 0) {
          std::this_thread::yield();
          continue;
        }
        for (int i = 0; i < n; ++i) {
          const DWORD key = keys() % 3 != 0 ? hotkey : keys() % 300;
          const bool up = keys() % 4 != 0;
          const bool heldBefore = keys() % 2 == 0;
          if (up) sim::keyUp(key);
          else sim::keyDown(key, heldBefore);
          // 300 names no key; its low byte, 44, is not the hotkey either.
          if (key == hotkey) hotkeyMessage = {true, up, g().tickMs.load()};
        }
        batch.store(0, std::memory_order_release);
      }
    });
    for (int frame = 0; frame < framesPerHalf && !HasFatalFailure(); ++frame) {
      makeTheGameHostile();
      changeTheStateFile();
      const int messages = pick(4) == 0 ? 1 + pick(3) : 0;
      if (messages > 0) {
        batch.store(messages, std::memory_order_release);
        while (batch.load(std::memory_order_acquire) != 0) std::this_thread::yield();
      }
      // Releases from this thread as well, so the set is worn for long stretches.
      if (frame % 40 == 0) {
        sim::keyUp(hotkey);
        hotkeyMessage = {true, true, g().tickMs.load()};
      }
      // Now and then the game stalls past the release window, so a release goes stale.
      if (pick(30) == 0) {
        g().tickMs += 100 + static_cast<std::uint32_t>(pick(50));
        staleReleases += hotkeyMessage.released;
      }
      const bool due = toggleDue();
      const std::size_t callMark = mark(), hostMark = g().hostEvents.size();
      sim::runFrames(1);
      checkFrame(sim::callsSince(callMark), hostMark, due);
      if (due) {
        hotkeyMessage = {};
        ++predictedToggles;
      }
    }
    batch.store(-1, std::memory_order_release);
    keyboard.join();
  }
};

TEST_F(Soak, ThousandsOfHostileFramesKeepEveryRuleAndTheLastPossibleWrite) {
  test::writeBytes(test::iniPath, test::iniWithKey(hotkey));
  test::writeBytes(statePath, fileBytes());
  g().gameClockStep = 3;  // an audit every third frame to begin with
  load();
  startAndSoak();
  ASSERT_FALSE(HasFatalFailure());

  // A restart with the file put back: the controller starts from what the file says.
  restoreTheStateFile();
  EXPECT_EQ(stateFile(), fileBytes());
  restart();
  startAndSoak();
  ASSERT_FALSE(HasFatalFailure());

  // The file as the last write that could succeed left it (a deleted one has nothing to show).
  if (file == FileState::readOnly) dir.makeWritable(statePath);
  if (file != FileState::missing) {
    EXPECT_EQ(stateFile(), fileBytes());
  }
  std::printf("soak: %d frames (%d equipped), %d toggles, each predicted by the model of the "
              "messages (%d stale releases ignored; %d writes refused: %d read-only, %d missing), "
              "%d audits\n", 2 * framesPerHalf, equippedFrames, toggles, staleReleases, failedWrites,
              readOnlyRefused, failedWrites - readOnlyRefused, audits);
  EXPECT_GT(toggles, 50);
  EXPECT_GT(failedWrites, 0);
  EXPECT_GT(audits, 500);
}

}  // namespace
