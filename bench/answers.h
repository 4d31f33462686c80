// Answers a scenario gives to game calls: what a function returns (an integer, a float, a
// hash, text or a vector), what it writes through its pointer arguments, for every call or
// only for given arguments, and a sequence of them, one a call, the last kept.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct GameCall;

// One value: a result, or what is written through a pointer argument.
struct AnswerPart {
  enum class Kind { integer, real, hash, text, vector, slots, bytes } kind = Kind::integer;
  int argument = -1;             // -1: the result; else the slot of the pointer written through
  std::uint32_t offset = 0;      // where it is written, in bytes past what that pointer points to
  std::uint64_t slots[3] = {};   // the value's 8-byte slots (a vector takes three)
  std::vector<unsigned char> bytes;  // `bytes`: exactly these, written through the pointer
  const char* text = nullptr;    // text's characters, kept by the game
  std::string shown;             // how the trace shows the value
};

// One answer: the parts given for one call.
struct AnswerStep {
  std::vector<AnswerPart> parts;
};

struct ScriptedAnswer {
  std::uint64_t hash = 0;
  bool forEveryCall = true;
  // When not for every call: the slots of the calls it answers, each given or any (empty).
  std::vector<std::optional<std::uint64_t>> arguments;
  // Each given argument as a float's bits, when its word reads as a number: matched instead
  // where the function takes a float in that slot, so that `for 100` meets a float 100.
  std::vector<std::optional<std::uint32_t>> asFloats;
  std::vector<AnswerStep> steps;         // in turn; the last one stays
  std::size_t next = 0;
  std::string given;  // the step as the scenario wrote it, for the report of unused answers
  bool used = false;  // it answered a call at least once
};

struct ScriptedAnswers {
  std::vector<ScriptedAnswer> answers;  // the latest given first in line
  std::deque<std::string> texts;        // text results, alive for the whole game
};

// Answers `call` from the scripted answers, when one applies: fills the three result slots,
// writes through the pointer arguments, and sets what the trace shows. False when none does.
bool answerFromScript(ScriptedAnswers& scripted, GameCall& call, std::uint64_t (&result)[3]);

}  // namespace sim
