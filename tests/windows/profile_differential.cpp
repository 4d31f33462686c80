// Runs the INI table through Windows' own GetPrivateProfileIntA (under Wine here): every row
// must give what the native stand-in gives. Prints one line per disagreeing row.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/profile_cases.h"

int main() {
  char directory[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, directory);
  CreateDirectoryA("Quorvantellisade", nullptr);
  const char* path = ".\\Quorvantellisade/Quorvantellisade.ini";
  int failures = 0;
  int rows = 0;
  for (const test::ProfileCase& c : test::profileCases) {
    ++rows;
    DeleteFileA(path);
    if (c.bytes != nullptr) {
      std::FILE* f = std::fopen(path, "wb");
      std::fwrite(c.bytes, 1, std::string(c.bytes).size(), f);
      std::fclose(f);
    }
    UINT got = GetPrivateProfileIntA("GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", c.defaultValue, path);
    if (got != c.expected) {
      std::printf("differs: %s: Windows gives %u, the table says %u\n", c.what, got, c.expected);
      ++failures;
    }
  }
  DeleteFileA(path);
  RemoveDirectoryA("Quorvantellisade");
  std::printf("%d of %d rows agree\n", rows - failures, rows);
  return failures == 0 ? 0 : 1;
}
