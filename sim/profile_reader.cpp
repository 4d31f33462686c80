// GetPrivateProfileIntA for the native build, reading INI files the way Windows' profile
// reader does for what a player writes by hand: names matched without regard to case,
// spaces trimmed, ';' comment lines, the first section and key of a name, one pair of quotes
// stripped, and the value read as a wrapping decimal number.
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform_api.h"
#include "sim/game.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The path as Windows reads it: backslashes separate folders, and ".\" is the current one.
std::string nativePath(const char* path) {
  std::string native(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

// The next line of `text` from `pos`, ending at CR LF, LF or a lone CR.
bool nextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  std::size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(pos, end - pos);
  pos = end;
  if (pos < text.size() && text[pos] == '\r') {
    ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  } else if (pos < text.size()) {
    ++pos;
  }
  return true;
}

// The profile reader's number: optional sign, decimal digits up to the first other
// character, no digits giving 0, and wrapping modulo 2^32.
UINT parseProfileNumber(std::string_view value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  std::uint32_t number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
  return negative ? 0u - number : number;
}

}  // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path) {
  if (sim::gameInstalled()) sim::record(sim::HostEvent::Kind::profileRead, 0);
  std::ifstream file(nativePath(path), std::ios::binary);
  if (!file) return static_cast<UINT>(defaultValue);
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string_view text(content);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  enum class Where { before, inSection, after } where = Where::before;
  std::size_t pos = 0;
  std::string_view line;
  while (where != Where::after && nextLine(text, pos, line)) {
    line = trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (where == Where::inSection) where = Where::after;  // only the first such section
      std::size_t close = line.find(']');
      std::string_view name = trim(line.substr(1, close == std::string_view::npos ? line.npos
                                                                                 : close - 1));
      if (where == Where::before && sameName(name, section)) where = Where::inSection;
      continue;
    }
    if (where != Where::inSection) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !sameName(trim(line.substr(0, equals)), key)) continue;
    std::string_view value = trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (value.empty()) return static_cast<UINT>(defaultValue);
    return parseProfileNumber(value);
  }
  return static_cast<UINT>(defaultValue);
}
