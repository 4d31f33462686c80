// Reading the hotkey at load. The error lines go to the C runtime's standard error, which the
// runtime sets up before it runs any of the library's initialisers, this one included.
#include "plugin/input/hotkey_setting.h"

#include "plugin/platform/platform_api.h"

std::int32_t hotkeyCode = defaultHotkeyCode;
KeyEvent* hotkeyEvent = &KeyEventTable[defaultHotkeyCode];

void loadHotkeySetting() {
  hotkeyCode = static_cast<std::int32_t>(GetPrivateProfileIntA(
      settingsSection, hotkeySettingKey, defaultHotkeyCode, settingsFilePath));
  hotkeyEvent = &keyEventEntry(static_cast<std::uint32_t>(hotkeyCode));
}

namespace {
// The library's one load-time initialiser.
const bool hotkeyLoaded = (loadHotkeySetting(), true);
}  // namespace
