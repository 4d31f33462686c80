// GetPrivateProfileIntA for the native build: Windows' profile reading rules
// (bench/profile_rules.h) on the file the path names, the path read as Windows reads it.
#include <string>

#include "interface/windows_api.h"
#include "bench/game.h"
#include "bench/profile_rules.h"

namespace {

// Backslashes separate folders, and ".\" is the current one.
std::string nativePath(const char* path) {
  std::string native(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

}  // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path) {
  if (sim::gameInstalled()) sim::record(sim::HostEvent::Kind::profileRead, 0);
  return sim::profileIntFromFile(nativePath(path).c_str(), section, key, defaultValue);
}
