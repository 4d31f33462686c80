// The toggle hotkey, read once from the settings file while the library loads.
#pragma once

#include <cstdint>

// The settings file, relative to the game's working directory, as the profile reader takes it.
inline constexpr const char* settingsFilePath = ".\\Quorvantellisade/Quorvantellisade.ini";
inline constexpr const char* settingsSection = "GENERAL";
inline constexpr const char* hotkeySettingKey = "EQUIP_UNEQUIP_HOLSTER_KEY";
inline constexpr std::int32_t defaultHotkeyCode = 1;

// The toggle's virtual-key code, as the profile reader returned it, unchecked: a code outside
// 0 to 254 leaves the toggle dead.
extern std::int32_t hotkeyCode;

// Reads the hotkey into hotkeyCode; the default applies when the file, section or key is
// missing. Runs once at load, before the entry callback; the file is never read again.
void loadHotkeySetting();
