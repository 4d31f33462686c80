// How the simulated game knows a script function: the hash, the name shown in traces, how
// each argument slot decodes, how the result shows, and what a model does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sim {

enum class Slot : char {
  integer = 'i',  // signed 32-bit integer
  hash = 'h',     // 32-bit name hash, shown in hex
  real = 'f',     // 32-bit float
  name = 's',     // pointer to a NUL-terminated name
  output = 'o',   // pointer to a 32-bit output integer
  pointer = 'p',  // any other pointer: shown as such, never as its address
  raw = 'x',      // a slot of no known type, shown whole in hex
  further = '*',  // the last letter only: any number of further slots of any type, each shown
                  // as what it holds (a text it points to, else a 32-bit integer, else hex)
};

// Whether the function takes further arguments after its fixed ones, and how many it fixes.
inline bool isVariadic(std::string_view slots) { return !slots.empty() && slots.back() == '*'; }
inline std::size_t fixedSlots(std::string_view slots) { return slots.size() - (isVariadic(slots) ? 1 : 0); }

struct Game;
struct GameCall;

// How a trace shows a function's result: not at all (the plug-in uses none), as a signed
// integer, as a 32-bit hash in hex, as a float, as a vector of three floats, as text, or as
// the whole slot in hex.
enum class Shown : char {
  nothing = 'n',
  integer = 'i',
  hash = 'h',
  real = 'f',
  vector = 'v',
  text = 't',
  raw = 'x'
};

// What a model does for one call; it returns the 64-bit result slot. Functions whose calls
// change nothing in the model have none, and answer 0.
using Answer = std::uint64_t (*)(Game& g, GameCall& call);

// One game function as the simulated game knows it: what the host's slot-count check, the
// answers and the trace all use. A world's table holds the functions its model answers; the
// catalogue holds the database's.
struct KnownFunction {
  std::uint64_t hash;
  std::string_view name;
  std::string_view slots;  // one Slot letter per argument; a last '*': any number more
  Shown result;
  Answer answer;  // nullptr: the call changes nothing and answers 0
  bool known = true;
};

inline constexpr KnownFunction unknownFunction = {0, "unknown", "", Shown::nothing, nullptr, false};

}  // namespace sim
