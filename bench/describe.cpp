// Readable lines for recorded game calls: the trace a person reads and tests compare.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/game.h"

namespace sim {

std::vector<GameCall> callsSince(std::size_t mark) {
  const std::vector<GameCall>& all = game().calls;
  if (mark >= all.size()) return {};
  return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
}

std::vector<std::string> callNamesSince(std::size_t mark) {
  std::vector<std::string> names;
  for (const GameCall& c : callsSince(mark)) names.emplace_back(c.name());
  return names;
}

// The shortest text, so that a value one unit in the last place off shows as another number.
std::string exactFloat(float value) {
  char buffer[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    const bool plain = std::strchr(buffer, 'e') == nullptr || precision == 9;
    if (plain && std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}


std::string describe(const GameCall& call) {
  std::string text(call.name());
  if (!call.function->known) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(call.hash));
    text += hex;
  }
  text += '(';
  std::string_view kinds = call.function->slots;
  std::size_t output = 0;
  const std::size_t fixed = fixedSlots(kinds);
  for (std::size_t i = 0; i < call.slots.size(); ++i) {
    if (i > 0) text += ", ";
    char buffer[48];
    char kind = i < fixed ? kinds[i] : 'x';
    if (i >= fixed && isVariadic(kinds)) {
      // A further argument, as what it holds.
      if (auto t = call.texts.find(i); t != call.texts.end() && t->second) {
        text += '"' + *t->second + '"';
      } else if ((call.slots[i] >> 32) == 0) {
        text += std::to_string(static_cast<std::int32_t>(call.slots[i]));
      } else {
        std::snprintf(buffer, sizeof buffer, "0x%016llX", static_cast<unsigned long long>(call.slots[i]));
        text += buffer;
      }
      continue;
    }
    const bool pointer = kind == static_cast<char>(Slot::name) || kind == static_cast<char>(Slot::output) ||
                         kind == static_cast<char>(Slot::pointer);
    if (!pointer && (call.slots[i] >> 32) != 0) {
      // A 32-bit value travels with its high half 0; anything else shows whole.
      std::snprintf(buffer, sizeof buffer, "0x%016llX", static_cast<unsigned long long>(call.slots[i]));
      text += buffer;
      continue;
    }
    switch (static_cast<Slot>(kind)) {
      case Slot::integer:
        std::snprintf(buffer, sizeof buffer, "%d", call.integer(i));
        break;
      case Slot::hash:
        std::snprintf(buffer, sizeof buffer, "0x%08X", call.hash32(i));
        break;
      case Slot::real:
        text += exactFloat(call.real(i));
        continue;
      case Slot::name: {
        const auto given = call.texts.find(i);
        text += given == call.texts.end() || !given->second ? std::string("null") : '"' + *given->second + '"';
        continue;
      }
      case Slot::pointer:
        text += call.slots[i] == 0 ? "null" : "&ptr";
        continue;
      case Slot::output:
        if (output < call.written.size()) {
          std::snprintf(buffer, sizeof buffer, "&out=0x%08X", call.written[output++]);
          text += buffer;
        } else {
          text += "&out";  // the game wrote nothing there
        }
        continue;
      default:
        std::snprintf(buffer, sizeof buffer, "0x%llX",
                      static_cast<unsigned long long>(call.slots[i]));
    }
    text += buffer;
  }
  text += ')';
  if (!call.answered.empty()) return text + call.answered;
  char result[64];
  const auto low = static_cast<std::uint32_t>(call.result);
  switch (call.function->result) {
    case Shown::hash:
      std::snprintf(result, sizeof result, " -> 0x%08X", low);
      text += result;
      break;
    case Shown::integer:
      std::snprintf(result, sizeof result, " -> %d", static_cast<std::int32_t>(low));
      text += result;
      break;
    case Shown::real:
      text += " -> " + exactFloat(std::bit_cast<float>(low));
      break;
    case Shown::vector:
      text += " -> (" + exactFloat(std::bit_cast<float>(low)) + ", " +
              exactFloat(std::bit_cast<float>(static_cast<std::uint32_t>(call.resultTail[0]))) + ", " +
              exactFloat(std::bit_cast<float>(static_cast<std::uint32_t>(call.resultTail[1]))) + ")";
      break;
    case Shown::text:  // the game's own text results are none: a null pointer
    case Shown::raw:
      std::snprintf(result, sizeof result, " -> 0x%llX", static_cast<unsigned long long>(call.result));
      text += call.result == 0 && call.function->result == Shown::text ? std::string(" -> null") : std::string(result);
      break;
    case Shown::nothing:
      break;
  }
  return text;
}

}  // namespace sim
