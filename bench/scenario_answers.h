// The scenario's `answer` step:
//   answer FUNCTION [for ARG...] VALUE... [then VALUE...]...
// FUNCTION is a name of the simulated game, a catalogued NAMESPACE::NAME (or a NAME only one
// namespace has), or a 0x hash. ARG is a slot the call must carry to be answered: a number,
// a float with its point, or * for any. VALUE is `int N`, `float X`, `hash 0xH`,
// `string "TEXT"`, `vector X Y Z` (the result), or `out N` and one of those (what the game
// writes through the pointer in argument slot N, counted from 0). `then` starts the answer
// to the next call; the last one answers every call after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/answers.h"

namespace sim {

// The hash of the function a step names, in the one way every step names one: a 0x hash, a
// name of the world's own, a catalogued NAMESPACE::NAME, or a NAME only one namespace has.
// False, with `mistake` set, for a name nobody knows.
bool functionHashOf(const std::string& word, std::uint64_t& hash, std::string& mistake);

// Adds the answer the step's words give. False, with `mistake` set, when they give none.
bool readAnswerStep(const std::vector<std::string>& words, const std::vector<bool>& quoted,
                    ScriptedAnswers& into, std::string& mistake);

}  // namespace sim
