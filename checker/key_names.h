// The names of Windows' virtual-key codes as a player knows them from the keyboard, for the
// install checker's messages: "121 (F10)", and "F10 is code 121" for a key written by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Writes the key's name into `name` (size at least 16) and returns it; empty when no key
// of a standard keyboard or mouse has the code.
std::string_view keyNameOf(std::int32_t code, char (&name)[16]);

// The code of a key written by its name ("F10", "f10", "VK_F10", "Numpad 1", "H"); empty
// when the text names no key.
std::optional<std::int32_t> keyCodeOfName(std::string_view text);

// True for a key the game itself uses with its default controls (movement, Tab's weapon wheel,
// E, R, Q, F, ...): a toggle on it also does what the game does with it.
bool gameUsesKey(std::int32_t code);
