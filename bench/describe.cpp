// Readable lines for recorded game calls: the trace a person reads and tests compare.
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/game.h"
#include "bench/host_platform.h"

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

namespace {

// A line is made for every game call, so its numbers are written with to_chars, which prints
// exactly what printf would, without printf's cost.
void appendInt(std::string& text, std::int32_t value) {
  char buffer[16];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// 0x, then the value in upper-case hex, padded with zeros to `digits`.
void appendHex(std::string& text, std::uint64_t value, int digits) {
  char buffer[24];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
  text += "0x";
  for (int pad = digits - static_cast<int>(end - buffer); pad > 0; --pad) text += '0';
  for (const char* c = buffer; c != end; ++c) text += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
}

}  // namespace

// The shortest text, so that a value one unit in the last place off shows as another number:
// %.*g of the fewest digits that read back as the value, plain where that reads back too.
std::string exactFloat(float value) {
  char buffer[32];
  char* end = buffer;
  for (int precision = 1; precision <= 9; ++precision) {
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general,
                        precision)
              .ptr;
    const bool plain = std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)) == nullptr || precision == 9;
    float back = 0;
    std::from_chars(buffer, end, back);
    if (plain && back == value) break;
  }
  return std::string(buffer, end);
}

// Whether a slot holds an address of this process: an unknown function's argument that
// does shows as a pointer, never as a number that changes from run to run.
bool isAddress(std::uint64_t slot) {
  unsigned char byte = 0;
  return slot >= 0x10000 && readOwnMemory(slot, &byte, 1);
}

namespace {

// Argument slot i as the trace shows it; `output` counts the output slots before it, each
// showing the value the game wrote through it in turn.
void appendArgument(std::string& text, const GameCall& call, std::size_t i, std::size_t& output) {
  const std::string_view kinds = call.function->slots;
  const std::size_t fixed = fixedSlots(kinds);
  const char kind = i < fixed ? kinds[i] : 'x';
  if (i >= fixed && isVariadic(kinds)) {
    // A further argument, as what it holds.
    if (auto t = call.texts.find(i); t != call.texts.end() && t->second) {
      text += '"' + *t->second + '"';
    } else if ((call.slots[i] >> 32) == 0) {
      appendInt(text, static_cast<std::int32_t>(call.slots[i]));
    } else {
      appendHex(text, call.slots[i], 16);
    }
    return;
  }
  const bool pointer = kind == static_cast<char>(Slot::name) || kind == static_cast<char>(Slot::output) ||
                       kind == static_cast<char>(Slot::pointer);
  if (!call.function->known && isAddress(call.slots[i])) {
    text += "&ptr";
    return;
  }
  if (!pointer && (call.slots[i] >> 32) != 0) {
    // A 32-bit value travels with its high half 0; anything else shows whole.
    appendHex(text, call.slots[i], 16);
    return;
  }
  switch (static_cast<Slot>(kind)) {
    case Slot::integer:
      appendInt(text, call.integer(i));
      return;
    case Slot::hash:
      appendHex(text, call.hash32(i), 8);
      return;
    case Slot::real:
      text += exactFloat(call.real(i));
      return;
    case Slot::name: {
      const auto given = call.texts.find(i);
      text += given == call.texts.end() || !given->second ? std::string("null") : '"' + *given->second + '"';
      return;
    }
    case Slot::pointer:
      text += call.slots[i] == 0 ? "null" : "&ptr";
      return;
    case Slot::output:
      if (output < call.written.size()) {
        text += "&out=";
        appendHex(text, call.written[output++], 8);
      } else {
        text += "&out";  // the game wrote nothing there
      }
      return;
    default:
      appendHex(text, call.slots[i], 0);
      return;
  }
}

}  // namespace

std::string argumentText(const GameCall& call, std::size_t i) {
  std::size_t output = 0;
  const std::string_view kinds = call.function->slots;
  for (std::size_t before = 0; before < i && before < kinds.size(); ++before)
    output += kinds[before] == static_cast<char>(Slot::output) ? 1 : 0;
  std::string text;
  appendArgument(text, call, i, output);
  return text;
}

std::string describe(const GameCall& call) {
  std::string text(call.name());
  if (!call.function->known) appendHex(text, call.hash, 16);
  text += '(';
  std::size_t output = 0;
  for (std::size_t i = 0; i < call.slots.size(); ++i) {
    if (i > 0) text += ", ";
    appendArgument(text, call, i, output);
  }
  text += ')';
  if (!call.answered.empty()) return text + call.answered;
  char result[64];
  const auto low = static_cast<std::uint32_t>(call.result);
  switch (call.function->result) {
    case Shown::hash:
      text += " -> ";
      appendHex(text, low, 8);
      break;
    case Shown::integer:
      text += " -> ";
      appendInt(text, static_cast<std::int32_t>(low));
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
