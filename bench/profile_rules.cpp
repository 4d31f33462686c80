// Windows' profile reading rules, as seen in Wine's GetPrivateProfileIntA: the value is taken
// as GetPrivateProfileString gives it into a buffer of 30 characters (trimmed, one pair of
// quotes removed, at most 29 characters), then read as RtlUnicodeStringToInteger reads it
// with base 0: characters up to ' ' skipped, one sign, a 0x, 0o or 0b prefix, digits of that
// base up to the first other character, wrapping modulo 2^32.
#include "bench/profile_rules.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

namespace {

constexpr std::size_t valueBufferChars = 30;  // GetPrivateProfileIntW's buffer, NUL included

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// UTF-16 text (after its byte-order mark) as single bytes; characters beyond one byte become
// 0x80, which reads as no digit and no space, as their wide characters do.
std::string narrowed(std::string_view utf16, bool bigEndian) {
  std::string out;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const auto hi = static_cast<unsigned char>(utf16[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(utf16[bigEndian ? i + 1 : i]);
    out += hi == 0 ? static_cast<char>(lo) : '\x80';
  }
  return out;
}

// The next line from `pos`, ending at CR LF, LF or a lone CR.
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

unsigned readInteger(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && static_cast<unsigned char>(value[i]) <= ' ') ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  unsigned base = 10;
  if (i + 1 < value.size() && value[i] == '0') {
    if (value[i + 1] == 'x') base = 16;
    else if (value[i + 1] == 'o') base = 8;
    else if (value[i + 1] == 'b') base = 2;
    if (base != 10) i += 2;
  }
  std::uint32_t total = 0;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    unsigned digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'z') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'Z') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= base) break;
    total = total * base + digit;
  }
  return negative ? 0u - total : total;
}

}  // namespace

unsigned profileIntFromText(std::string_view bytes, std::string_view section, std::string_view key,
                            int defaultValue) {
  std::string wide;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    wide = narrowed(bytes.substr(2), bytes[0] == '\xFE');
    bytes = wide;
  } else if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  enum class Where { before, inSection, after } where = Where::before;
  std::size_t pos = 0;
  std::string_view line;
  while (where != Where::after && nextLine(bytes, pos, line)) {
    line = trim(line);
    if (line.empty() || line.front() == ';') continue;
    // A section header runs to its last ']'; a '[' line without one is no header, and the
    // keys after it stay in the section before.
    const std::size_t close = line.front() == '[' ? line.rfind(']') : std::string_view::npos;
    if (close != std::string_view::npos && close > 0) {
      if (where == Where::inSection) where = Where::after;  // only the first such section
      if (where == Where::before && sameName(trim(line.substr(1, close - 1)), section)) where = Where::inSection;
      continue;
    }
    if (where != Where::inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !sameName(trim(line.substr(0, equals)), key)) continue;
    std::string_view value = trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    if (value.empty()) return static_cast<unsigned>(defaultValue);
    return readInteger(value.substr(0, valueBufferChars - 1));
  }
  return static_cast<unsigned>(defaultValue);
}

unsigned profileIntFromFile(const char* path, std::string_view section, std::string_view key,
                            int defaultValue) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return static_cast<unsigned>(defaultValue);
  std::string bytes;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  const bool failed = std::ferror(file) != 0;  // a folder opens on some systems, and fails to read
  std::fclose(file);
  if (failed) return static_cast<unsigned>(defaultValue);
  return profileIntFromText(bytes, section, key, defaultValue);
}

}  // namespace sim
