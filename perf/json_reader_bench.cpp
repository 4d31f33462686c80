// Our JSON reader against nlohmann/json, a well-kept library Debian ships, at the one job the
// bench gives a JSON reader: reading a database of the game's script functions in the public
// form. Both must read the same namespaces, functions, names, parameter types and return
// types, in the same order; then each one's instructions and time per read are measured by
// scripts/bench. Without a file, a database of 7 000 functions is made, shaped as the public
// one is.
//   quorvantellisade-json-reader [--check] [DATABASE.json]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/json.h"

namespace {

// What the catalogue takes from a database: one line a function, in document order.
std::vector<std::string> rowsByOurs(const std::string& text) {
  sim::Json database;
  std::string error;
  std::vector<std::string> rows;
  if (!sim::parseJson(text, database, error)) return {"error: " + error};
  for (const auto& [space, functions] : database.members)
    for (const auto& [hash, f] : functions.members) {
      std::string row = space + " " + hash + " " + f["name"].text + " " + f["return_type"].text;
      for (const sim::Json& p : f["params"].items) row += " " + p["type"].text;
      rows.push_back(row);
    }
  return rows;
}

std::vector<std::string> rowsByNlohmann(const std::string& text) {
  const nlohmann::ordered_json database = nlohmann::ordered_json::parse(text, nullptr, false);
  if (database.is_discarded()) return {"error"};
  std::vector<std::string> rows;
  auto textOf = [](const nlohmann::ordered_json& v, const char* key) {
    return v.contains(key) && v[key].is_string() ? v[key].get<std::string>() : std::string();
  };
  for (const auto& [space, functions] : database.items())
    for (const auto& [hash, f] : functions.items()) {
      std::string row = space + " " + hash + " " + textOf(f, "name") + " " + textOf(f, "return_type");
      if (f.contains("params"))
        for (const auto& p : f["params"]) row += " " + textOf(p, "type");
      rows.push_back(row);
    }
  return rows;
}

std::string madeDatabase() {
  std::string text = "{\n";
  for (int space = 0; space < 50; ++space) {
    text += std::string(space ? ",\n" : "") + " \"SPACE" + std::to_string(space) + "\": {\n";
    for (int f = 0; f < 140; ++f) {
      char hash[24];
      std::snprintf(hash, sizeof hash, "0x%016llX", static_cast<unsigned long long>(space * 1000 + f + 1));
      text += std::string(f ? ",\n" : "") + "  \"" + hash + "\": {\"name\": \"GET_THING_" + std::to_string(f) +
              "\", \"comment\": \"Returns a \\\"thing\\\".\\nSee also \\u00e9.\", \"params\": [{\"type\": \"Ped\", "
              "\"name\": \"ped\"}, {\"type\": \"float\", \"name\": \"radius\"}, {\"type\": \"const char*\", \"name\": "
              "\"label\"}], \"return_type\": \"BOOL\", \"build\": \"1207\"}";
    }
    text += "\n }";
  }
  return text + "\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::string(argv[1]) == "--check";
  const int file = check ? 2 : 1;
  std::string text;
  if (argc > file) {
    std::ifstream in(argv[file], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[file]);
      return 2;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    text = madeDatabase();
  }
  const std::vector<std::string> ours = rowsByOurs(text), theirs = rowsByNlohmann(text);
  if (ours != theirs) {
    std::fprintf(stderr, "the readers differ: %zu rows against nlohmann's %zu\n", ours.size(), theirs.size());
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
      if (ours[i] != theirs[i]) {
        std::fprintf(stderr, "  ours:     %s\n  nlohmann: %s\n", ours[i].c_str(), theirs[i].c_str());
        break;
      }
    return 1;
  }
  std::printf("json readers: both read the same %zu functions\n", ours.size());
  if (check) return 0;
  for (const char* which : {"ours", "nlohmann"}) {
    constexpr int reads = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; ++i) (which[0] == 'o' ? rowsByOurs(text) : rowsByNlohmann(text));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / reads;
    std::printf("  %-8s %.1f ms a read of %zu bytes\n", which, ms, text.size());
  }
  return 0;
}
