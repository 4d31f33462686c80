// The native GetPrivateProfileIntA on arbitrary INI bytes: it never crashes nor hangs, reads
// the same from the file as from the text, and gives the default whenever the text does not
// hold the key at all. Whether it reads as Windows does is held by the Windows differential,
// which compares it with Windows' own reader under Wine on thousands of generated files.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "plugin/platform/platform_api.h"
#include "bench/game.h"
#include "bench/profile_rules.h"

// The stand-in records its reads in the simulated game when one is installed; here none is.
namespace sim {
bool gameInstalled() { return false; }
void record(HostEvent::Kind, std::uint64_t) {}
}  // namespace sim

namespace {

bool mentionsTheKey(std::string_view bytes) {
  // In any encoding the key's letters come in order, perhaps with NULs between them.
  std::string letters;
  for (char c : bytes)
    if (c != '\0') letters += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return letters.find("EQUIP_UNEQUIP_HOLSTER_KEY") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterPrivateFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  test::writeBytes("settings.ini", std::string(bytes));
  const UINT fromFile = GetPrivateProfileIntA("GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", 7, ".\\settings.ini");
  const unsigned fromText = sim::profileIntFromText(bytes, "GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", 7);
  if (fromFile != fromText) {
    std::fprintf(stderr, "the file reads %u, its text %u\n", fromFile, fromText);
    std::abort();
  }
  if (!mentionsTheKey(bytes) && fromFile != 7) {
    std::fprintf(stderr, "no key in the text, yet %u instead of the default\n", fromFile);
    std::abort();
  }
  return 0;
}
