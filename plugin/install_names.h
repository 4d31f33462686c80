// The names an install is made of, as the plug-in uses them and the install checker looks
// for them: the settings file, its section and key, and the state file with its line.
#pragma once

#include <cstdint>

// The plug-in's own file, as the release zip names it.
inline constexpr const char* pluginFile = "Quorvantellisade.asi";

// The settings file, relative to the game's working directory, as the profile reader takes it.
inline constexpr const char* settingsFilePath = ".\\Quorvantellisade/Quorvantellisade.ini";
inline constexpr const char* settingsSection = "GENERAL";
inline constexpr const char* hotkeySettingKey = "EQUIP_UNEQUIP_HOLSTER_KEY";

// The state file: line 1 holds 1 while the set is worn, 0 while it is not.
inline constexpr const char* stateFilePath = "Quorvantellisade/Quorvantellisade.dat";
inline constexpr std::int32_t stateLine = 1;
