// The toggle hotkey, read once from the settings file while the library loads.
#pragma once

#include <cstdint>

#include "plugin/input/key_events.h"
#include "plugin/install_names.h"

inline constexpr std::int32_t defaultHotkeyCode = 1;

// The toggle's virtual-key code, as the profile reader returned it, unchecked: a code the key
// table does not track leaves the toggle dead.
extern std::int32_t hotkeyCode;

// The key table entry of hotkeyCode, found once with it, so the per-frame test neither
// bounds-checks nor indexes.
extern KeyEvent* hotkeyEvent;

// Reads the hotkey into hotkeyCode and hotkeyEvent; the default applies when the file, section or
// key is missing. Runs once at load, before the entry callback; the file is never read again.
void loadHotkeySetting();

// Whether a code can toggle at all: the key table tracks codes below keyTableSize, and no key
// sends code 0.
inline constexpr bool hotkeyCodeIsKey(std::int32_t code) {
  return code >= 1 && code < static_cast<std::int32_t>(keyTableSize);
}
