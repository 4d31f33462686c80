// The runner's catalogue of the game's script functions beyond the simulated game's own
// table: compiled rows (bench/catalogue_rows.h, made from the public database by the
// converter below) and the rows of a database file in its JSON form, read at start-up
// (--natives FILE). A catalogued call is named NAMESPACE::NAME in the trace, its arguments
// decoded by their types, and its slot count checked like the game's own functions'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/game_functions_known.h"

namespace sim {

// One compiled row: the hash, NAMESPACE::NAME, a Slot letter per argument slot, and how the
// result shows (a Shown letter).
struct CatalogueRow {
  std::uint64_t hash;
  const char* name;
  const char* slots;
  char result;
};

// The function the host takes `hash` for: the simulated game's own, else a catalogued one,
// else unknownFunction.
const KnownFunction& functionFor(std::uint64_t hash);

// The function a scenario names: one of the game's own names, NAMESPACE::NAME, or a NAME
// that only one namespace has. Null when none, or when a bare NAME is in several.
const KnownFunction* functionNamed(std::string_view name);

// Adds every function of a database file (JSON: namespace, then hash, then name, params and
// return_type) that is not catalogued yet. False, with `error` set, when it cannot be read.
bool loadCatalogue(const std::string& path, std::string& error);

// The converter: compiled rows, in C++, for the functions `names` of a database file.
bool convertCatalogueRows(const std::string& path, const std::vector<std::string>& names, std::string& rows,
                   std::string& error);

}  // namespace sim
