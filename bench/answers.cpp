// Scripted answers: the latest answer given for a function and the call's arguments applies.
#include "bench/answers.h"

#include <cstdio>
#include <cstring>

#include "bench/game.h"

namespace sim {

namespace {

bool applies(const ScriptedAnswer& a, const GameCall& call) {
  if (a.hash != call.hash) return false;
  if (a.forEveryCall) return true;
  if (a.arguments.size() != call.slots.size()) return false;
  const std::string_view kinds = call.function->slots;
  for (std::size_t i = 0; i < a.arguments.size(); ++i) {
    if (!a.arguments[i]) continue;
    const bool real = i < kinds.size() && kinds[i] == static_cast<char>(Slot::real);
    if (real && i < a.asFloats.size() && a.asFloats[i]) {
      if (*a.asFloats[i] != static_cast<std::uint32_t>(call.slots[i]) || (call.slots[i] >> 32) != 0) return false;
    } else if (*a.arguments[i] != call.slots[i]) {
      return false;
    }
  }
  return true;
}

// Writes the part's value through the pointer in its argument slot: 4 bytes for an integer,
// a float or a hash, three 8-byte slots for a vector, as the game lays them out.
void writeThrough(const AnswerPart& part, GameCall& call) {
  if (part.argument < 0 || static_cast<std::size_t>(part.argument) >= call.slots.size()) return;
  const std::uintptr_t pointer = static_cast<std::uintptr_t>(call.slots[static_cast<std::size_t>(part.argument)]);
  if (pointer == 0) return;
  // An array output (a count and handles, say) takes values at offsets past its start.
  void* at = reinterpret_cast<void*>(pointer + part.offset);
  if (part.kind == AnswerPart::Kind::bytes) {
    std::memcpy(at, part.bytes.data(), part.bytes.size());
  } else if (part.kind == AnswerPart::Kind::vector || part.kind == AnswerPart::Kind::slots) {
    std::memcpy(at, part.slots, sizeof part.slots);
  } else {
    const auto low = static_cast<std::uint32_t>(part.slots[0]);
    std::memcpy(at, &low, sizeof low);
  }
}

}  // namespace

bool answerFromScript(ScriptedAnswers& scripted, GameCall& call, std::uint64_t (&result)[3]) {
  // The latest answer given is tried first; among them one for these arguments comes first.
  ScriptedAnswer* chosen = nullptr;
  for (auto a = scripted.answers.rbegin(); a != scripted.answers.rend(); ++a) {
    if (!applies(*a, call)) continue;
    if (!a->forEveryCall) {
      chosen = &*a;
      break;
    }
    if (chosen == nullptr) chosen = &*a;
  }
  if (chosen == nullptr || chosen->steps.empty()) return false;
  chosen->used = true;
  const AnswerStep& step = chosen->steps[chosen->next];
  if (chosen->next + 1 < chosen->steps.size()) ++chosen->next;
  for (const AnswerPart& part : step.parts) {
    if (part.argument >= 0) {
      writeThrough(part, call);
      char where[32];
      if (part.offset != 0)
        std::snprintf(where, sizeof where, " out[%d+%u]=", part.argument, static_cast<unsigned>(part.offset));
      else
        std::snprintf(where, sizeof where, " out[%d]=", part.argument);
      call.answered += where;
      call.answered += part.shown;
      continue;
    }
    std::memcpy(result, part.slots, sizeof result);
    call.answered = " -> " + part.shown + call.answered;
  }
  return true;
}

}  // namespace sim
