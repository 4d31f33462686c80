// Reading the hotkey at load. Including <iostream> here makes the standard streams' own
// initialisation run before this file's, so the hotkey is read after them.
#include "input/hotkey_setting.h"

#include <iostream>

#include "platform_api.h"

std::int32_t hotkeyCode = defaultHotkeyCode;

void loadHotkeySetting() {
  hotkeyCode = static_cast<std::int32_t>(GetPrivateProfileIntA(
      settingsSection, hotkeySettingKey, defaultHotkeyCode, settingsFilePath));
}

namespace {
// The library's one load-time initialiser.
const bool hotkeyLoaded = (loadHotkeySetting(), true);
}  // namespace
