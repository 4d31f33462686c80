// The library's entry as the loader calls it, and the hotkey read at load.
#include <gtest/gtest.h>

#include "tests/unit/plugin_fixture.h"

namespace {

using Kind = sim::HostEvent::Kind;

struct Entry : test::PluginRun {
  // The mark is a size of the event list taken earlier, so the result holds just what was recorded
  // after it, in order.
  std::vector<Kind> kindsSince(std::size_t mark) {
    std::vector<Kind> kinds;
    for (std::size_t i = mark; i < g().hostEvents.size(); ++i) kinds.push_back(g().hostEvents[i].kind);
    return kinds;
  }
  // Judged by the state file: a toggle rewrites its first line, so the contents differ after the
  // frame. A true result leaves the state flipped for the next call.
  bool toggles(DWORD key) {
    std::optional<std::string> before = stateFile();
    releaseAndRunFrame(key);
    return stateFile() != before;
  }
};

TEST_F(Entry, AttachReadsTheHotkeyFirstThenRegistersScriptAndKeyboardInThatOrder) {
  load();
  // The profile read is recorded ahead of the entry event, so the hotkey is settled before a
  // keyboard handler exists to use it.
  EXPECT_EQ(kindsSince(0), (std::vector<Kind>{Kind::profileRead, Kind::entry,
                                              Kind::scriptRegister,
                                              Kind::keyboardHandlerRegister}));
  EXPECT_EQ(g().hostEvents[2].value, reinterpret_cast<std::uintptr_t>(plugin.module()));
  const std::uint64_t callback = g().hostEvents[3].value;

  std::size_t m = g().hostEvents.size();
  unload();
  EXPECT_EQ(kindsSince(m), (std::vector<Kind>{Kind::entry, Kind::scriptUnregister,
                                              Kind::keyboardHandlerUnregister}));
  // The event at m is the entry itself, so m + 1 and m + 2 are the two unregistrations; each must
  // name what was registered.
  EXPECT_EQ(g().hostEvents[m + 1].value, g().hostEvents[2].value);
  EXPECT_EQ(g().hostEvents[m + 2].value, callback);
  EXPECT_TRUE(g().registered.scripts.empty());
  EXPECT_TRUE(g().registered.keyboardHandlers.empty());
}

TEST_F(Entry, OtherReasonsDoNothingAndAnswerTrue) {
  load();
  std::size_t m = g().hostEvents.size();
  // Windows defines reasons 0 to 3, so 4 and 0xFFFFFFFF stand for unknown ones.
  for (DWORD reason : {DWORD{DLL_THREAD_ATTACH}, DWORD{DLL_THREAD_DETACH}, DWORD{4}, DWORD{0xFFFFFFFF}}) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(plugin.dllMain(plugin.module(), reason, nullptr), TRUE);
  }
  EXPECT_EQ(g().hostEvents.size(), m);
  EXPECT_EQ(sim::callEntry(plugin, DLL_PROCESS_ATTACH), TRUE);
  sim::callEntry(plugin, DLL_PROCESS_DETACH);
  EXPECT_EQ(plugin.dllMain(plugin.module(), DLL_PROCESS_DETACH, nullptr), TRUE);
}

TEST_F(Entry, TheHotkeyComesFromTheIniAndAChangeWaitsForTheNextLoad) {
  test::writeBytes(test::iniPath, test::iniWithKey(117));
  startWithState("0\r\n");
  EXPECT_FALSE(toggles(1));
  EXPECT_TRUE(toggles(117));
  test::writeBytes(test::iniPath, test::iniWithKey(118));
  // The running plug-in still holds 117; the rewritten ini counts only after the restart below.
  EXPECT_FALSE(toggles(118));
  EXPECT_TRUE(toggles(117));
  restart();
  ASSERT_GT(runUntilFirstPass(), 0);
  EXPECT_FALSE(toggles(117));
  EXPECT_TRUE(toggles(118));
}

TEST_F(Entry, AHotkeyOutsideTheTrackedCodesNeverToggles) {
  for (int key : {255, 300, -1}) {
    SCOPED_TRACE(key);
    // Written before the restart because the key is read at load; the state file can follow, being
    // read after the start-up wait.
    test::writeBytes(test::iniPath, test::iniWithKey(key));
    restart();
    test::writeBytes(test::statePath, "0\r\n");
    ASSERT_GT(runUntilFirstPass(), 0);
    // Nor does a code its low bits name: 300 is not key 44.
    const DWORD low8 = static_cast<DWORD>(key) & 0xFF;
    // For 300 (0x12C) the low byte is 0x2C, or 44. 254 would catch clamping to a neighbouring
    // code, and 1 a fall back to the default key.
    for (DWORD delivered : {static_cast<DWORD>(key), low8, 254u, 1u}) EXPECT_FALSE(toggles(delivered));
  }
}

TEST_F(Entry, NoSettingsFileMeansKeyCodeOne) {
  startWithState("0\r\n");
  EXPECT_TRUE(toggles(1));
}

}  // namespace
