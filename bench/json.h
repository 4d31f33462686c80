// A small reader of JSON text, enough for the public database of the game's script functions:
// objects (members kept in order), arrays, strings with their escapes, numbers, true, false
// and null.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

struct Json {
  enum class Type { null, boolean, number, string, array, object } type = Type::null;
  std::string text;  // a string's value, or a number's or boolean's spelling
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // The member named `name`, or a null value.
  const Json& operator[](std::string_view name) const;
};

// Reads `text` as one JSON value. False, with `error` naming the byte offset, when it is not.
bool parseJson(std::string_view text, Json& value, std::string& error);

}  // namespace sim
