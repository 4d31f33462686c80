// How the profile reader reads the hotkey from what a player may write in the INI file. One
// table, read by the native stand-in in the unit tests and by Windows' own
// GetPrivateProfileIntA under Wine, where every row must agree.
#pragma once

#include <string>

namespace test {

// How a row's text reaches the disk.
enum class Form { text, utf16le, utf16be, folder };

struct ProfileCase {
  const char* what;
  const char* bytes;  // the INI file's content; nullptr: there is no file
  int defaultValue;
  unsigned expected;
  Form form = Form::text;  // folder: a folder stands where the file would be
};

// The bytes of a row's file: its text as is, or as UTF-16 with a byte-order mark.
inline std::string profileFileBytes(const ProfileCase& c) {
  if (c.form != Form::utf16le && c.form != Form::utf16be) return c.bytes;
  std::string out = c.form == Form::utf16le ? "\xFF\xFE" : "\xFE\xFF";
  for (const char* p = c.bytes; *p != '\0'; ++p) {
    if (c.form == Form::utf16be) out += '\0';
    out += *p;
    if (c.form == Form::utf16le) out += '\0';
  }
  return out;
}

inline constexpr ProfileCase profileCases[] = {
    {"no file", nullptr, 1, 1},
    {"empty file", "", 1, 1},
    {"plain", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n", 1, 121},
    {"LF line ends", "[GENERAL]\nEQUIP_UNEQUIP_HOLSTER_KEY=72\n", 1, 72},
    {"CR line ends", "[GENERAL]\rEQUIP_UNEQUIP_HOLSTER_KEY=73\r", 1, 73},
    {"last line without line end", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=74", 1, 74},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=75\r\n", 1, 75},
    {"names in other case", "[general]\r\nequip_unequip_holster_key=76\r\n", 1, 76},
    {"spaces around names and value", "[ GENERAL ]\r\n  EQUIP_UNEQUIP_HOLSTER_KEY  =  77  \r\n", 1, 77},
    {"no such section", "[OTHER]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=78\r\n", 1, 1},
    {"no such key", "[GENERAL]\r\nOTHER_KEY=79\r\n", 1, 1},
    {"key in a later section only", "[GENERAL]\r\nA=1\r\n[MORE]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=80\r\n", 1, 1},
    {"other sections around", "[A]\r\nX=1\r\n[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=81\r\n[B]\r\nY=2\r\n", 1, 81},
    {"first matching key counts", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=82\r\nEQUIP_UNEQUIP_HOLSTER_KEY=83\r\n", 1, 82},
    {"first section of the name counts", "[GENERAL]\r\nA=1\r\n[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=84\r\n", 1, 1},
    {"semicolon comment line", "[GENERAL]\r\n;EQUIP_UNEQUIP_HOLSTER_KEY=85\r\nEQUIP_UNEQUIP_HOLSTER_KEY=86\r\n", 1, 86},
    {"empty value", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=\r\n", 1, 1},
    {"quoted value", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=\"87\"\r\n", 1, 87},
    {"trailing text", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=12abc\r\n", 1, 12},
    {"no digits", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=F8\r\n", 1, 0},
    {"minus one", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=-1\r\n", 1, 0xFFFFFFFFu},
    {"plus sign", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=+88\r\n", 1, 88},
    {"beyond 32 bits wraps", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=4294967385\r\n", 1, 89},
    {"other default", "[GENERAL]\r\n", 7, 7},
    // Rows found where the stand-in and Windows' reader once differed.
    {"0x prefix is hex", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=0x79\r\n", 1, 121},
    {"0X prefix is not", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=0X79\r\n", 1, 0},
    {"0b prefix is binary", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=0b101\r\n", 1, 5},
    {"0o prefix is octal", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=0o17\r\n", 1, 15},
    {"minus hex one", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=-0x1\r\n", 1, 0xFFFFFFFFu},
    {"space inside the quotes", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=\" 121\"\r\n", 1, 121},
    {"a control byte before the digits", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=\x01" "5\r\n", 1, 5},
    {"29 characters fit the buffer", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=00000000000000000000000000121\r\n", 1, 121},
    {"31 characters are cut to 29", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=0000000000000000000000000000121\r\n", 1, 1},
    {"33 characters are cut to 29 zeros", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=000000000000000000000000000000121\r\n", 1, 0},
    {"section header without ]", "[GENERAL\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n", 1, 1},
    {"section name runs to the last ]", "[GEN]ERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n", 1, 1},
    {"text after the ]", "[GENERAL]x\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n", 1, 121},
    {"vertical tab and form feed trimmed", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY\v=\f121\v\r\n", 1, 121},
    {"a quoted space reads 0", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=\" \"\r\n", 1, 0},
    {"empty quotes are no value", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=\"\"\r\n", 1, 1},
    {"UTF-16 little-endian with its mark", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=121\r\n", 1, 121, Form::utf16le},
    {"UTF-16 big-endian with its mark", "[GENERAL]\r\nEQUIP_UNEQUIP_HOLSTER_KEY=122\r\n", 1, 122, Form::utf16be},
    {"a folder where the file would be", "", 7, 7, Form::folder},
};

}  // namespace test
