// The catalogue: the compiled rows, the rows of a database file, and the converter between
// the two. Entries live in a deque so that a call's pointer to its function stays valid.
#include "bench/catalogue.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "bench/catalogue_rows.h"
#include "bench/world.h"

namespace sim {

namespace {

struct Catalogue {
  std::deque<std::string> texts;  // names and slot letters the entries point into
  std::deque<KnownFunction> entries;
  std::unordered_map<std::uint64_t, const KnownFunction*> byHash;
  // Every database name a hash was given, the first kept and the later ones: a name stands
  // for the function of its hash, which a world may answer under a name of its own.
  std::unordered_map<std::string, std::uint64_t> names;

  void add(std::uint64_t hash, std::string name, std::string slots, Shown result) {
    names.emplace(name, hash);
    if (byHash.count(hash) != 0) return;
    const std::string& n = texts.emplace_back(std::move(name));
    const std::string& s = texts.emplace_back(std::move(slots));
    entries.push_back(KnownFunction{hash, n, s, result, nullptr, true});
    byHash[hash] = &entries.back();
  }
};

Catalogue& catalogue() {
  static Catalogue* c = [] {
    auto* made = new Catalogue;  // never destroyed: calls hold pointers into it
    for (const CatalogueRow& row : compiledRows) made->add(row.hash, row.name, row.slots, static_cast<Shown>(row.result));
    return made;
  }();
  return *c;
}

// The slot letters of one parameter type of the database.
std::string slotsOfType(std::string_view type) {
  if (type.empty()) return "*";  // "...": any number of further arguments, of any type
  if (type == "float") return "f";
  if (type == "Hash") return "h";
  if (type == "const char*" || type == "char*") return "s";
  if (type == "Vector3") return "fff";  // passed by value as three floats
  // A pointer to one 32-bit value is an output the game fills; any other pointer (to a
  // struct, a vector, data of no known type) is shown as a pointer only.
  for (const char* filled : {"int*", "Hash*", "float*", "BOOL*", "Entity*", "Ped*", "Vehicle*", "Object*", "Blip*"})
    if (type == filled) return "o";
  if (!type.empty() && type.back() == '*') return "p";
  if (type == "Any") return "x";
  return "i";  // int, BOOL and every handle type: 32-bit integers
}

Shown shownOfType(std::string_view type) {
  if (type == "void") return Shown::nothing;
  if (type == "float") return Shown::real;
  if (type == "Vector3") return Shown::vector;
  if (type == "Hash") return Shown::hash;
  if (type == "const char*" || type == "char*") return Shown::text;
  if (type == "Any" || (!type.empty() && type.back() == '*')) return Shown::raw;
  return Shown::integer;
}

struct DatabaseRow {
  std::uint64_t hash;
  std::string name, slots;
  Shown result;
};

// The database as it is published: one object of namespaces, each an object of functions by
// their 0x hash, each with its name, its parameters' types and its result's. Read with
// nlohmann/json, its members in the file's order.
bool readDatabase(const std::string& path, std::vector<DatabaseRow>& rows, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const nlohmann::ordered_json database = nlohmann::ordered_json::parse(in, nullptr, false);
  if (database.is_discarded() || !database.is_object()) {
    error = path + ": " + (database.is_discarded() ? "not JSON text" : "not a JSON object");
    return false;
  }
  auto text = [](const nlohmann::ordered_json& f, const char* key) {
    const auto found = f.find(key);
    return found != f.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  for (const auto& [space, functions] : database.items()) {
    if (!functions.is_object()) continue;
    for (const auto& [hashText, f] : functions.items()) {
      if (!f.is_object()) continue;
      DatabaseRow row{std::strtoull(hashText.c_str(), nullptr, 16), space + "::" + text(f, "name"), "",
                      shownOfType(text(f, "return_type"))};
      if (const auto params = f.find("params"); params != f.end() && params->is_array())
        for (const auto& p : *params) row.slots += slotsOfType(p.is_object() ? text(p, "type") : std::string());
      if (row.hash != 0 && !text(f, "name").empty()) rows.push_back(std::move(row));
    }
  }
  return true;
}

}  // namespace

const KnownFunction& functionFor(std::uint64_t hash) {
  const KnownFunction& own = worldFunction(hash);
  if (own.known) return own;
  const Catalogue& c = catalogue();
  const auto found = c.byHash.find(hash);
  return found == c.byHash.end() ? unknownFunction : *found->second;
}

const KnownFunction* functionNamed(std::string_view name) {
  if (const KnownFunction* own = worldFunctionNamed(name)) return own;
  if (const auto named = catalogue().names.find(std::string(name)); named != catalogue().names.end())
    return &functionFor(named->second);
  const KnownFunction* bare = nullptr;
  int bareCount = 0;
  for (const KnownFunction& f : catalogue().entries) {
    if (f.name == name) return &functionFor(f.hash);
    const std::size_t colons = f.name.find("::");
    if (colons != std::string_view::npos && f.name.substr(colons + 2) == name) {
      bare = &f;
      ++bareCount;
    }
  }
  return bareCount == 1 ? &functionFor(bare->hash) : nullptr;
}

bool loadCatalogue(const std::string& path, std::string& error) {
  std::vector<DatabaseRow> rows;
  if (!readDatabase(path, rows, error)) return false;
  for (DatabaseRow& r : rows) catalogue().add(r.hash, std::move(r.name), std::move(r.slots), r.result);
  return true;
}

bool convertCatalogueRows(const std::string& path, const std::vector<std::string>& names, std::string& out,
                   std::string& error) {
  std::vector<DatabaseRow> rows;
  if (!readDatabase(path, rows, error)) return false;
  for (const std::string& name : names) {
    bool found = false;
    for (const DatabaseRow& r : rows) {
      if (r.name != name) continue;
      char line[256];
      std::snprintf(line, sizeof line, "    {0x%016llX, \"%s\", \"%s\", '%c'},\n",
                    static_cast<unsigned long long>(r.hash), r.name.c_str(), r.slots.c_str(),
                    static_cast<char>(r.result));
      out += line;
      found = true;
    }
    if (!found) {
      error = "no function " + name + " in " + path;
      return false;
    }
  }
  return true;
}

}  // namespace sim
