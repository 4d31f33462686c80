// The hotkey: read by the plug-in's own loader (GetPrivateProfileIntA on the plug-in's path,
// section, key and default), then the text behind it, to say why a code is not a key.
#include <windows.h>

#include <cstring>
#include <string_view>

#include "checker/install_checks.h"
#include "checker/near_misses.h"
#include "checker/key_names.h"
#include "checker/verdicts.h"
#include "plugin/platform/platform_files.h"
#include "plugin/input/hotkey_setting.h"
#include "plugin/install_names.h"

namespace {

// The settings file the plug-in reads: its own, or the one in the ASI loader's update folder
// that the loader lets it read instead.
const char* shownSettingsFile = INSTALL_STEM "\\" INSTALL_SETTINGS;
const char* readSettingsFile = settingsFilePath;
constexpr const char* updateSettingsFile = ".\\update\\" INSTALL_STEM "\\" INSTALL_SETTINGS;
// Mouse buttons have key codes too, but their messages never come as keyboard messages.
constexpr std::int32_t mouseButtonCodes[] = {1, 2, 4, 5, 6};

bool isMouseButton(std::int32_t code) {
  for (std::int32_t button : mouseButtonCodes)
    if (code == button) return true;
  return false;
}

// The key's value as Windows hands it over (quotes and outer spaces gone); false when the
// section or key is missing. The default is a text no INI line can hold.
bool readSettingText(char (&text)[256]) {
  constexpr const char* absent = "\n";
  GetPrivateProfileStringA(settingsSection, hotkeySettingKey, absent, text, sizeof text,
                           readSettingsFile);
  return std::strcmp(text, absent) != 0;
}

bool sectionExists() {
  // The section's key names; a buffer too small for them would read as none.
  char keys[4096];
  return GetPrivateProfileStringA(settingsSection, nullptr, "", keys, sizeof keys,
                                  readSettingsFile) > 0;
}

// The settings file's full path, as Windows' settings reader makes it: that reader takes paths
// of fewer than MAX_PATH characters only, and reads nothing from a longer one.
std::size_t settingsPathLength() {
  wchar_t relative[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, readSettingsFile, -1, relative, MAX_PATH) == 0) return 0;
  return GetFullPathNameW(relative, 0, nullptr, nullptr) - 1;  // the size counts the end mark
}

bool startsLikeNumber(std::string_view text) {
  return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+');
}

}  // namespace

void checkHotkey(PluginPlace place) {
  if (place == PluginPlace::gameFolder && fileExists(updateSettingsFile)) {
    verdict(Verdict::warning,
            "update\\" INSTALL_STEM "\\" INSTALL_SETTINGS " is read in place of " INSTALL_STEM
            "\\" INSTALL_SETTINGS
            ": a file in the ASI loader's update folder "
            "takes the place of the game folder's file of the same name. Its key is the one that "
            "counts; delete it to use the key set here.");
    shownSettingsFile = "update\\" INSTALL_STEM "\\" INSTALL_SETTINGS;
    readSettingsFile = updateSettingsFile;
  }
  std::int32_t code = defaultHotkeyCode;
  if (readSettingsFile == settingsFilePath) {
    loadHotkeySetting();
    code = hotkeyCode;
  } else {
    code = static_cast<std::int32_t>(GetPrivateProfileIntA(settingsSection, hotkeySettingKey,
                                                           defaultHotkeyCode, readSettingsFile));
  }
  char name[16];
  const std::string_view defaultName = keyNameOf(defaultHotkeyCode, name);
  char text[256];
  if (!fileExists(readSettingsFile)) {
    if (const std::optional<NearMiss> miss = nearMissOf(INSTALL_STEM, INSTALL_SETTINGS)) {
      verdict(Verdict::problem,
              "%s is missing, but %s is here: %s. Until then the key is %d, the %.*s, which "
              "never reaches the plug-in.",
              shownSettingsFile, miss->found.c_str(), miss->advice.c_str(), code,
              static_cast<int>(defaultName.size()), defaultName.data());
      return;
    }
    verdict(Verdict::problem,
            "%s is missing, so the key is %d, the %.*s, which never reaches the plug-in. Put the "
            "file back from the zip.",
            shownSettingsFile, code, static_cast<int>(defaultName.size()), defaultName.data());
    return;
  }
  if (const int length = static_cast<int>(settingsPathLength()); length >= MAX_PATH) {
    const int over = length - (MAX_PATH - 1);
    verdict(Verdict::problem,
            "The full path of %s is %d characters long, and Windows reads settings only from "
            "paths of up to %d: the key is %d, the %.*s, which never reaches the plug-in. Move "
            "the game to a folder whose path is shorter by at least %d character%s.",
            shownSettingsFile, length, MAX_PATH - 1, code, static_cast<int>(defaultName.size()),
            defaultName.data(), over, over == 1 ? "" : "s");
    return;
  }
  if (!readSettingText(text)) {
    verdict(Verdict::problem,
            "%s has no %s= line %s [%s] section, so the key is %d, the %.*s, which never "
            "reaches the plug-in. Add one, for example %s=121 for F10.",
            shownSettingsFile, hotkeySettingKey, sectionExists() ? "in its" : "and no",
            settingsSection, code, static_cast<int>(defaultName.size()), defaultName.data(),
            hotkeySettingKey);
    return;
  }
  if (!startsLikeNumber(text)) {
    if (const std::optional<std::int32_t> named = keyCodeOfName(text)) {
      verdict(Verdict::problem,
              "%s=%s is a key's name, which reads as %d: no key. Write its code instead: %s=%d.",
              hotkeySettingKey, text, code, hotkeySettingKey, *named);
      return;
    }
  }
  if (!hotkeyCodeIsKey(code)) {
    verdict(Verdict::problem,
            "%s=%s reads as %d, and only codes 1 to %u are keys: the key does nothing. Write a "
            "key's code, for example 121 for F10; %s lists common ones.",
            hotkeySettingKey, text, code, keyTableSize - 1, shownSettingsFile);
    return;
  }
  const std::string_view keyName = keyNameOf(code, name);
  if (isMouseButton(code)) {
    verdict(Verdict::problem,
            "The key is %d, the %.*s: mouse buttons never reach the plug-in, only keyboard keys "
            "do. Write a key's code, for example 121 for F10.",
            code, static_cast<int>(keyName.size()), keyName.data());
    return;
  }
  if (keyName.empty()) {
    verdict(Verdict::warning,
            "The key is %d, a code no standard keyboard sends: the key may never come. Write a "
            "key's code, for example 121 for F10.",
            code);
    return;
  }
  if (gameUsesKey(code)) {
    verdict(Verdict::warning,
            "The key is %d (%.*s), which the game uses too: every press also does what it does "
            "in the game. Choose a key it leaves free, for example 121 for F10.",
            code, static_cast<int>(keyName.size()), keyName.data());
    return;
  }
  verdict(Verdict::ok, "The key is %d (%.*s): in the game, press and let go of it.", code,
          static_cast<int>(keyName.size()), keyName.data());
}
