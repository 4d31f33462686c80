// How the profile reader reads the hotkey from what a player may write in the INI file. One
// table, read by the native stand-in in the unit tests and by Windows' own
// GetPrivateProfileIntA under Wine, where every row must agree.
#pragma once

namespace test {

struct ProfileCase {
  const char* what;
  const char* bytes;  // the INI file's content; nullptr: there is no file
  int defaultValue;
  unsigned expected;
};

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
};

}  // namespace test
