// Reading the hotkey from the INI file: the native profile reader against the shared table,
// and the load-time read itself.
#include "plugin/input/hotkey_setting.h"

#include <gtest/gtest.h>

#include "plugin/platform/platform_api.h"
#include "tests/unit/profile_cases.h"
#include "tests/unit/temp_dir.h"

namespace {

TEST(ProfileReader, ReadsTheHotkeyAsWindowsDoes) {
  for (const test::ProfileCase& c : test::profileCases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    std::filesystem::create_directory(dir.path / "Quorvantellisade");
    const std::string file = dir.file("Quorvantellisade/Quorvantellisade.ini");
    if (c.form == test::Form::folder) std::filesystem::create_directory(file);
    else if (c.bytes != nullptr) test::writeBytes(file, test::profileFileBytes(c));
    // The path is taken as the plug-in gives it: ".\" and a forward slash.
    std::string path = dir.path.string() + "\\Quorvantellisade/Quorvantellisade.ini";
    EXPECT_EQ(GetPrivateProfileIntA("GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", c.defaultValue,
                                    path.c_str()),
              c.expected);
  }
}

TEST(LoadHotkeySetting, ReadsTheKeyRelativeToTheWorkingDirectory) {
  test::TempDir dir;
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  loadHotkeySetting();
  EXPECT_EQ(hotkeyCode, 1);  // no file: the default
  std::filesystem::create_directory("Quorvantellisade");
  test::writeBytes("Quorvantellisade/Quorvantellisade.ini",
                   "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=117\r\n");
  loadHotkeySetting();
  EXPECT_EQ(hotkeyCode, 117);
  std::filesystem::current_path(saved);
}

}  // namespace
