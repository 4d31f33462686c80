// The JSON reader: recursive descent over the text, one value at a time.
#include "bench/json.h"

#include <cctype>
#include <cstdlib>

namespace sim {

namespace {

// Shared by failed lookups: operator[] returns a reference, so it needs an object that outlives
// the call. Its own members are empty, so a chain such as v["a"]["b"] stays null when "a" is
// missing.
const Json nullJson;

// One pass over the text with a single cursor. The bool methods return false on failure, and
// callers pass that up at once, so `at` stays near the fault.
struct Reader {
  std::string_view text;
  std::size_t at = 0;
  std::string error;

  void skipSpace() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  }
  // Returns false so that a caller can report and leave in one statement. The first message is
  // kept.
  bool fail(const char* what) {
    if (error.empty()) error = std::string(what) + " at byte " + std::to_string(at);
    return false;
  }
  // substr clips at the end of the text, so a cut-off word such as "tru" compares unequal instead
  // of reading past it.
  bool literal(std::string_view word) {
    if (text.substr(at, word.size()) != word) return fail("an unknown word");
    at += word.size();
    return true;
  }
  // Appends one code point as one, two or three bytes. For 0xE9 the two-byte form gives 0xC0 | 3 =
  // 0xC3, then 0x80 | 0x29 = 0xA9.
  static void putUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  // Expects `at` on the opening quote and leaves it just past the closing one. An escaped quote is
  // consumed inside the loop, so it does not end the string.
  bool string(std::string& out) {
    ++at;  // the opening quote
    while (at < text.size() && text[at] != '"') {
      const char c = text[at++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at >= text.size()) return fail("an unfinished escape");
      const char e = text[at++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          // Checked first because substr would quietly return fewer than four digits.
          if (at + 4 > text.size()) return fail("a short \\u escape");
          const std::string hex(text.substr(at, 4));
          at += 4;
          putUtf8(out, static_cast<unsigned>(std::strtoul(hex.c_str(), nullptr, 16)));
          break;
        }
        default: out += e;  // \" \\ \/
      }
    }
    if (at >= text.size()) return fail("an unterminated string");
    ++at;
    return true;
  }
  bool value(Json& v, int depth) {
    // Bounds the recursion, and so the stack: the outermost value has depth 0, so 65 levels pass
    // and the next fails.
    if (depth > 64) return fail("nesting too deep");
    skipSpace();
    if (at >= text.size()) return fail("the text ends");
    const char c = text[at];
    if (c == '{') {
      v.type = Json::Type::object;
      ++at;
      skipSpace();
      if (at < text.size() && text[at] == '}') return ++at, true;
      for (;;) {
        skipSpace();
        if (at >= text.size() || text[at] != '"') return fail("a member name expected");
        std::string name;
        if (!string(name)) return false;
        skipSpace();
        if (at >= text.size() || text[at] != ':') return fail("':' expected");
        ++at;
        // Added before it is read, so the value is parsed in place. The reference stays valid
        // because the nested call grows only the child's own vectors.
        v.members.emplace_back(std::move(name), Json{});
        if (!value(v.members.back().second, depth + 1)) return false;
        skipSpace();
        // After a comma the loop demands another name, so {"a":1,} fails.
        if (at < text.size() && text[at] == ',') { ++at; continue; }
        if (at < text.size() && text[at] == '}') return ++at, true;
        return fail("',' or '}' expected");
      }
    }
    if (c == '[') {
      v.type = Json::Type::array;
      ++at;
      skipSpace();
      if (at < text.size() && text[at] == ']') return ++at, true;
      for (;;) {
        v.items.emplace_back();
        if (!value(v.items.back(), depth + 1)) return false;
        skipSpace();
        if (at < text.size() && text[at] == ',') { ++at; continue; }
        if (at < text.size() && text[at] == ']') return ++at, true;
        return fail("',' or ']' expected");
      }
    }
    if (c == '"') {
      v.type = Json::Type::string;
      return string(v.text);
    }
    if (c == 't' || c == 'f') {
      v.type = Json::Type::boolean;
      v.text = c == 't' ? "true" : "false";
      return literal(v.text);
    }
    // The type is left as it is: a fresh Json is already null.
    if (c == 'n') return literal("null");
    const std::size_t start = at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '-' ||
                                text[at] == '+' || text[at] == '.' || text[at] == 'e' || text[at] == 'E'))
      ++at;
    // Also catches a stray character, such as the ']' after a trailing comma in [1,].
    if (at == start) return fail("a value expected");
    v.type = Json::Type::number;
    // The spelling is kept unconverted, so no digits are lost to rounding.
    v.text = std::string(text.substr(start, at - start));
    return true;
  }
};

}  // namespace

// A linear search in which the first of duplicate names wins.
const Json& Json::operator[](std::string_view name) const {
  for (const auto& [key, value] : members)
    if (key == name) return value;
  return nullJson;
}

// Pass a fresh `value`: it is not cleared first, and a failure can leave it partly filled.
bool parseJson(std::string_view text, Json& value, std::string& error) {
  Reader r{text, 0, {}};
  if (!r.value(value, 0)) {
    error = r.error;
    return false;
  }
  // Trailing space is allowed, anything else is not: "1 2" fails at byte 2.
  r.skipSpace();
  if (r.at != text.size()) {
    error = "text after the value at byte " + std::to_string(r.at);
    return false;
  }
  return true;
}

}  // namespace sim
