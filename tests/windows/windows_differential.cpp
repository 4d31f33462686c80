// Holds the native stand-ins to Windows' own code, run under Wine beside the native tests:
//   - the INI table, read by the real GetPrivateProfileIntA: every row must give what the
//     native stand-in gives (the table's expected value, checked natively by the unit tests);
//   - 5000 generated INI files, each read by the real GetPrivateProfileIntA and by the
//     stand-in's rules (bench/profile_rules.cpp, built in): every answer must agree, and a
//     disagreement is printed with the file's bytes, to become a table row;
//   - generated state files, read by Windows' own text mode (an ifstream in text mode,
//     std::getline, >> into an int) and by the plug-in's portable reader: every line, the
//     buffer a failed read leaves, and every number must agree.
// Prints one line per disagreement and a summary line per check.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/state/number_line.h"
#include "plugin/state/file_update.h"
#include "plugin/state/text_file.h"
#include "bench/profile_rules.h"
#include "tests/unit/profile_cases.h"

namespace {

void writeBytes(const char* path, const std::string& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

int checkProfileTable() {
  CreateDirectoryA("Quorvantellisade", nullptr);
  const char* path = ".\\Quorvantellisade/Quorvantellisade.ini";
  int rows = 0, failures = 0;
  for (const test::ProfileCase& c : test::profileCases) {
    ++rows;
    DeleteFileA(path);
    RemoveDirectoryA(path);
    if (c.form == test::Form::folder) CreateDirectoryA(path, nullptr);
    else if (c.bytes != nullptr) writeBytes(path, test::profileFileBytes(c));
    UINT got = GetPrivateProfileIntA("GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", c.defaultValue, path);
    if (got != c.expected) {
      std::printf("INI differs: %s: Windows gives %u, the stand-in %u\n", c.what, got, c.expected);
      ++failures;
    }
  }
  DeleteFileA(path);
  RemoveDirectoryA(path);
  RemoveDirectoryA("Quorvantellisade");
  std::printf("INI table: %d of %d rows agree with Windows' GetPrivateProfileIntA\n",
              rows - failures, rows);
  return failures;
}

// What a reader makes of a file: its lines until the first failed read, what the buffer
// holds after that read, and each line's number.
struct Reading {
  std::vector<std::string> lines;
  std::string afterFailure;
  std::vector<std::optional<int>> numbers;
  bool operator==(const Reading&) const = default;
};

Reading readWithWindowsTextMode(const char* path) {
  Reading r;
  std::ifstream in(path);  // text mode: the C runtime turns CR LF into LF and stops at 0x1A
  std::string line = "unchanged";
  while (std::getline(in, line)) r.lines.push_back(line);
  r.afterFailure = line;
  for (const std::string& l : r.lines) {
    std::istringstream text(l);
    int number = 0;
    if (text >> number) r.numbers.push_back(number);
    else r.numbers.push_back(std::nullopt);
  }
  return r;
}

// The lines the portable decoder gives; after the last, the reader's buffer holds the last
// line when the text ends without LF, and is empty when it ends with one (or is empty).
Reading readWithPortableReader(const char* path) {
  Reading r;
  std::string bytes;
  readWholeFile(path, bytes);
  TextDecoder decoder;
  std::string line;
  bool started = false;
  auto put = [&](std::string_view text) {
    if (text == "\n") {
      r.lines.push_back(line);
      line.clear();
      started = false;
      return;
    }
    line += text;
    started = true;
  };
  decodeText(decoder, bytes, put);
  endText(decoder, put);
  if (started) r.lines.push_back(line);
  r.afterFailure = started ? line : std::string();
  for (const std::string& l : r.lines) r.numbers.push_back(parseLineNumber(l));
  return r;
}

std::string shown(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out;
}

int checkStateFiles(int files) {
  // Digits, signs, blanks and line ends most of the time, so lines often hold numbers, and
  // now and then 0x1A or another byte.
  static const char common[] = "0123456789012345678901234567890123456789+-  \t\r\r\r\n\n\n\n";
  static const char rare[] = "\x1A\x1A" "ax,.\v\f\xEF\xBB\xBF\xFF";
  std::mt19937 random(20261230);
  const char* path = "state.dat";
  int failures = 0;
  for (int i = 0; i < files; ++i) {
    std::string bytes;
    const int length = static_cast<int>(random() % 48);
    for (int k = 0; k < length; ++k) {
      if (random() % 12 == 0) bytes += rare[random() % (sizeof rare - 1)];
      else bytes += common[random() % (sizeof common - 1)];
    }
    if (random() % 8 == 0) bytes += std::to_string(static_cast<long long>(random()) * 3);  // big values
    writeBytes(path, bytes);
    if (readWithWindowsTextMode(path) != readWithPortableReader(path)) {
      std::printf("state file differs: \"%s\"\n", shown(bytes).c_str());
      ++failures;
    }
  }
  DeleteFileA(path);
  std::printf("state files: %d of %d read the same by Windows' text mode and the portable reader\n",
              files - failures, files);
  return failures;
}

}  // namespace

// A random INI file of the kinds a player or a tool may write: sections and keys in any case
// and spacing, headers without their ']', comments, quotes, signs, 0x/0X/0o/0b prefixes,
// zero padding past the reader's buffer, control bytes, three kinds of line end and four
// encodings.
std::string generatedIni(std::mt19937& random) {
  auto pick = [&](std::initializer_list<const char*> choices) {
    return std::string(*(choices.begin() + random() % choices.size()));
  };
  const std::string end = pick({"\r\n", "\r\n", "\n", "\r"});
  std::string text;
  const int lines = static_cast<int>(random() % 7) + 1;
  for (int l = 0; l < lines; ++l) {
    switch (random() % 6) {
      case 0:
        text += pick({"", " ", "\t"}) + "[" + pick({"GENERAL", "general", " GENERAL ", "GENERAL", "OTHER", "GEN]ERAL"}) +
                pick({"]", "]", "]", "", "]x", "] ;c"}) + end;
        break;
      case 1:
        text += pick({";", "#", "", " "}) + pick({"a comment", "EQUIP_UNEQUIP_HOLSTER_KEY=9"}) + end;
        break;
      default: {
        std::string value;
        const std::string sign = pick({"", "", "-", "+", " -", "+-"});
        const std::string prefix = pick({"", "", "", "0x", "0X", "0o", "0b", "0"});
        std::string digits = std::to_string(random() % (random() % 2 == 0 ? 300 : 0xFFFFFFFFu));
        if (prefix == "0x") digits = pick({"79", "fF", "1A", "zz", "FFFFFFFF1"});
        if (prefix == "0b") digits = pick({"101", "2", "111111111111111111111111111111111"});
        if (prefix == "0o") digits = pick({"17", "8", "777"});
        const std::string padding(random() % 4 == 0 ? random() % 34 : 0, '0');
        value = sign + prefix + padding + digits + pick({"", "", "abc", " 5", ";c", "\x01"});
        const std::string quote = pick({"", "", "\"", "'", "\"x"});
        if (quote == "\"x") value = "\"" + value;
        else value = quote + pick({"", " ", "\x01"}) + value + quote;
        text += pick({"", " ", "\t"}) + pick({"EQUIP_UNEQUIP_HOLSTER_KEY", "equip_unequip_holster_key", "OTHER_KEY"}) +
                pick({"=", " = ", "\v=\f", "==", " "}) + pick({"", "", "\x01"}) + value + pick({"", " ", "\t"}) +
                end;
      }
    }
  }
  switch (random() % 8) {
    case 0: return "\xEF\xBB\xBF" + text;
    case 1:
    case 2: {
      test::ProfileCase c{"", text.c_str(), 1, 0, random() % 2 == 0 ? test::Form::utf16le : test::Form::utf16be};
      return test::profileFileBytes(c);
    }
    default: return text;
  }
}

int checkGeneratedIniFiles(int files) {
  CreateDirectoryA("Quorvantellisade", nullptr);
  const char* path = ".\\Quorvantellisade/Quorvantellisade.ini";
  std::mt19937 random(20261230);
  int failures = 0;
  for (int i = 0; i < files; ++i) {
    const std::string bytes = generatedIni(random);
    const int defaultValue = random() % 2 == 0 ? 1 : 7;
    writeBytes(path, bytes);
    const UINT windows = GetPrivateProfileIntA("GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", defaultValue, path);
    const unsigned standIn = sim::profileIntFromText(bytes, "GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", defaultValue);
    if (windows != standIn) {
      if (++failures <= 10)
        std::printf("generated INI differs: Windows gives %u, the stand-in %u: \"%s\"\n", windows, standIn,
                    shown(bytes).c_str());
    }
  }
  DeleteFileA(path);
  RemoveDirectoryA("Quorvantellisade");
  std::printf("generated INI files: %d of %d agree with Windows' GetPrivateProfileIntA\n", files - failures, files);
  return failures;
}

int main() {
  constexpr int generatedIniFiles = 5000, stateFiles = 500;
  int failures = checkProfileTable();
  failures += checkGeneratedIniFiles(generatedIniFiles);
  failures += checkStateFiles(stateFiles);
  const int cases = static_cast<int>(std::size(test::profileCases)) + generatedIniFiles + stateFiles;
  std::printf("differential: %d passed, %d failed\n", cases - failures, failures);
  return failures == 0 ? 0 : 1;
}
