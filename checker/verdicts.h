// The checker's output: one verdict a check, each a line (wrapped to fit an 80-column console
// window) that starts with OK, WARNING or PROBLEM, and the summary that counts them.
#pragma once

enum class Verdict { ok, warning, problem };

// Prints a verdict; `format` and what follows are printf's.
[[gnu::format(printf, 2, 3)]] void verdict(Verdict kind, const char* format, ...);

// Prints a note: what the checker cannot see, and the player must know. Counted in no total.
[[gnu::format(printf, 1, 2)]] void note(const char* format, ...);

// Prints the summary line; true when no verdict was a PROBLEM.
bool summarizeVerdicts();
