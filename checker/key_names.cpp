// Key names: single keys in one table, the runs of numbered keys (digits, letters, F-keys,
// the numeric keypad) in another.
#include "checker/key_names.h"

#include <cstdio>

namespace {

struct NamedKey {
  std::int32_t code;
  const char* name;
};

constexpr NamedKey namedKeys[] = {
    {1, "left mouse button"},
    {2, "right mouse button"},
    {3, "Ctrl+Break"},
    {4, "middle mouse button"},
    {5, "mouse button 4"},
    {6, "mouse button 5"},
    {8, "Backspace"},
    {9, "Tab"},
    {12, "Clear"},
    {13, "Enter"},
    {16, "Shift"},
    {17, "Ctrl"},
    {18, "Alt"},
    {19, "Pause"},
    {20, "Caps Lock"},
    {27, "Esc"},
    {32, "Space"},
    {33, "Page Up"},
    {34, "Page Down"},
    {35, "End"},
    {36, "Home"},
    {37, "Left"},
    {38, "Up"},
    {39, "Right"},
    {40, "Down"},
    {44, "Print Screen"},
    {45, "Insert"},
    {46, "Delete"},
    {91, "Left Windows"},
    {92, "Right Windows"},
    {93, "Menu"},
    {106, "Numpad *"},
    {107, "Numpad +"},
    {109, "Numpad -"},
    {110, "Numpad ."},
    {111, "Numpad /"},
    {144, "Num Lock"},
    {145, "Scroll Lock"},
    {160, "Left Shift"},
    {161, "Right Shift"},
    {162, "Left Ctrl"},
    {163, "Right Ctrl"},
    {164, "Left Alt"},
    {165, "Right Alt"},
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {191, "/"},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
};

// A run of keys whose names count up: a prefix and a first number, or (letter runs) a first
// character.
struct KeyRun {
  std::int32_t first, last;
  const char* prefix;
  int firstNumber;  // -1: the names are the characters from `firstChar`
  char firstChar;
};

constexpr KeyRun keyRuns[] = {
    {48, 57, "", -1, '0'},
    {65, 90, "", -1, 'A'},
    {96, 105, "Numpad ", 0, 0},
    {112, 135, "F", 1, 0},
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare without case and without spaces or underscores: "numpad_1" is "Numpad 1".
bool sameName(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && (a[i] == ' ' || a[i] == '_')) ++i;
    while (j < b.size() && (b[j] == ' ' || b[j] == '_')) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (lower(a[i++]) != lower(b[j++])) return false;
  }
}

}  // namespace

std::string_view keyNameOf(std::int32_t code, char (&name)[16]) {
  for (const NamedKey& key : namedKeys)
    if (key.code == code) return key.name;
  for (const KeyRun& run : keyRuns) {
    if (code < run.first || code > run.last) continue;
    const int n = run.firstNumber < 0
                      ? std::snprintf(name, sizeof name, "%c", run.firstChar + (code - run.first))
                      : std::snprintf(name, sizeof name, "%s%d", run.prefix,
                                      run.firstNumber + (code - run.first));
    return std::string_view(name, static_cast<std::size_t>(n));
  }
  return {};
}

std::optional<std::int32_t> keyCodeOfName(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() > 3 && sameName(text.substr(0, 3), "VK_")) text.remove_prefix(3);
  if (text.empty()) return std::nullopt;
  char name[16];
  for (std::int32_t code = 1; code < 256; ++code)
    if (const std::string_view known = keyNameOf(code, name);
        !known.empty() && sameName(text, known))
      return code;
  return std::nullopt;
}

namespace {
// Keys the game uses with its default controls: Tab, Enter, Shift, Esc, Space, and W, A, S,
// D, E, F, Q, R.
constexpr std::int32_t gameKeys[] = {9, 13, 16, 27, 32, 65, 68, 69, 70, 81, 82, 83, 87};
}  // namespace

bool gameUsesKey(std::int32_t code) {
  for (std::int32_t key : gameKeys)
    if (key == code) return true;
  return false;
}
