// The native GetPrivateProfileIntA on arbitrary INI bytes: it never crashes, and the hotkey it
// reads equals that of a model of the profile rules written here apart from it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform_api.h"
#include "sim/game.h"

// The stand-in records its reads in the simulated game when one is installed; here none is.
namespace sim {
bool gameInstalled() { return false; }
void record(HostEvent::Kind, std::uint64_t) {}
}  // namespace sim

namespace model {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Lines end at CR LF, LF or a lone CR.
std::vector<std::string_view> profileLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    std::size_t skip = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    text.remove_prefix(end + skip);
  }
  return lines;
}

// Sign and digits, wrapping modulo 2^32; no digits is 0.
std::uint32_t profileNumber(std::string_view value) {
  std::uint64_t n = 0;
  bool negative = !value.empty() && value[0] == '-';
  if (!value.empty() && (value[0] == '-' || value[0] == '+')) value.remove_prefix(1);
  for (char c : value) {
    if (c < '0' || c > '9') break;
    n = (n * 10 + static_cast<std::uint64_t>(c - '0')) & 0xFFFFFFFFu;
  }
  return negative ? static_cast<std::uint32_t>(-n) : static_cast<std::uint32_t>(n);
}

// The first section named GENERAL, up to the next section line; in it, the first line whose
// name before '=' is EQUIP_UNEQUIP_HOLSTER_KEY. Names ignore case and surrounding blanks.
std::uint32_t hotkey(std::string_view bytes, std::uint32_t fallback) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  bool inGeneral = false, seenGeneral = false;
  for (std::string_view raw : profileLines(bytes)) {
    std::string_view line = trimmed(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (inGeneral) return fallback;
      std::string_view name = line.substr(1);
      name = trimmed(name.substr(0, name.find(']')));
      if (!seenGeneral && lower(name) == "general") inGeneral = seenGeneral = true;
      continue;
    }
    if (!inGeneral) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (lower(trimmed(line.substr(0, equals))) != "equip_unequip_holster_key") continue;
    std::string_view value = trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    return value.empty() ? fallback : profileNumber(value);
  }
  return fallback;
}

}  // namespace model

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterPrivateFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  test::writeBytes("settings.ini", std::string(bytes));
  const UINT got = GetPrivateProfileIntA("GENERAL", "EQUIP_UNEQUIP_HOLSTER_KEY", 1, ".\\settings.ini");
  const std::uint32_t expected = model::hotkey(bytes, 1);
  if (got != expected) {
    std::fprintf(stderr, "the stand-in reads %u, the model %u\n", got, expected);
    std::abort();
  }
  return 0;
}
