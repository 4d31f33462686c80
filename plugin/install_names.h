// The names an install is made of, as the plug-in uses them and the install checker looks
// for them: the settings file, its section and key, and the state file with its line.
#pragma once

#include <cstdint>

// The names, spelt once. As macros too, so that the install checker's messages, which name
// them in their sentences, take them into their own text; the backslash forms are the ones a
// player sees in File Explorer.
#define INSTALL_STEM "Quorvantellisade"
#define INSTALL_PLUGIN INSTALL_STEM ".asi"
#define INSTALL_SETTINGS INSTALL_STEM ".ini"
#define INSTALL_STATE INSTALL_STEM ".dat"
#define INSTALL_SETTINGS_SHOWN INSTALL_STEM "\\" INSTALL_SETTINGS
#define INSTALL_STATE_SHOWN INSTALL_STEM "\\" INSTALL_STATE
#define INSTALL_CHECKER INSTALL_STEM "-check.exe"
#define INSTALL_README INSTALL_STEM "-README.txt"

// The plug-in's own file, as the release zip names it.
inline constexpr const char* pluginFile = INSTALL_PLUGIN;

// The settings file, relative to the game's working directory, as the profile reader takes it.
inline constexpr const char* settingsFilePath = ".\\" INSTALL_STEM "/" INSTALL_SETTINGS;
inline constexpr const char* settingsSection = "GENERAL";
inline constexpr const char* hotkeySettingKey = "EQUIP_UNEQUIP_HOLSTER_KEY";

// The state file: line 1 holds 1 while the set is worn, 0 while it is not.
inline constexpr const char* stateFilePath = INSTALL_STEM "/" INSTALL_STATE;
inline constexpr std::int32_t stateLine = 1;
