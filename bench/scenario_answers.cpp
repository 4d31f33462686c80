// Reading an `answer` step into a scripted answer.
#include "bench/scenario_answers.h"

#include <bit>
#include <cstdio>

#include "bench/catalogue.h"
#include "bench/game.h"
#include "bench/scenario_words.h"

namespace sim {

namespace {

// A cursor over the words of one step, shared by the readers below. It borrows the word lists and
// the mistake text, so they must outlive it.
struct Words {
  const std::vector<std::string>& w;
  const std::vector<bool>& quoted;
  std::size_t at;
  std::string& mistake;

  bool more() const { return at < w.size(); }
  // Checks no bounds, so a caller asks more() first.
  const std::string& next() { return w[at++]; }
  // Keeps the first mistake, so an outer reader that fails afterwards can't cover the more exact
  // reason. It returns false so that a reader can report and give up in one statement.
  bool fail(const std::string& why) {
    if (mistake.empty()) mistake = why;
    return false;
  }
};

bool readFloat(Words& in, float& value) {
  if (!in.more()) return in.fail("a float is missing");
  const std::string& word = in.next();
  if (!wholeFloat(word, value)) return in.fail("\"" + word + "\" is not a float");
  return true;
}

// One value after its kind word, into `part`.
bool readValue(Words& in, const std::string& kind, AnswerPart& part, ScriptedAnswers& into) {
  using Kind = AnswerPart::Kind;
  long long number = 0;
  if (kind == "int" || kind == "hash") {
    if (!in.more()) return in.fail(kind + " takes a number");
    const std::string& word = in.next();
    // The range joins the signed and unsigned 32-bit ones, so -1 and 0xFFFFFFFF both pass and
    // store the same bits, 0xFFFFFFFF. Only the kind decides whether the trace shows them as -1 or
    // in hex.
    if (!wholeNumber(word, number) || number < INT32_MIN || number > UINT32_MAX)
      return in.fail("\"" + word + "\" is not a 32-bit number");
    part.kind = kind == "int" ? Kind::integer : Kind::hash;
    part.slots[0] = static_cast<std::uint32_t>(number);
    char shown[32];
    if (kind == "int") std::snprintf(shown, sizeof shown, "%d", static_cast<std::int32_t>(part.slots[0]));
    else std::snprintf(shown, sizeof shown, "0x%08X", static_cast<std::uint32_t>(part.slots[0]));
    part.shown = shown;
    return true;
  }
  if (kind == "float") {
    float x = 0;
    if (!readFloat(in, x)) return false;
    part.kind = Kind::real;
    // The slot holds the float's bits, not its value rounded to a number: 1.0 is stored as
    // 0x3F800000.
    part.slots[0] = std::bit_cast<std::uint32_t>(x);
    part.shown = exactFloat(x);
    return true;
  }
  if (kind == "vector") {
    float v[3];
    for (float& c : v)
      if (!readFloat(in, c)) return false;
    part.kind = Kind::vector;
    for (int i = 0; i < 3; ++i) part.slots[i] = std::bit_cast<std::uint32_t>(v[i]);
    part.shown = "(" + exactFloat(v[0]) + ", " + exactFloat(v[1]) + ", " + exactFloat(v[2]) + ")";
    return true;
  }
  if (kind == "slots") {
    // Raw result slots, as a recording holds them: one to three 64-bit words in hex.
    int n = 0;
    part.kind = Kind::slots;
    part.shown.clear();
    // Stops after three words or at the first without 0x, which is left for readAnswerStep to take
    // as the next kind, such as then or out.
    while (n < 3 && in.more() && in.w[in.at].starts_with("0x")) {
      const std::string& word = in.next();
      char* end = nullptr;
      part.slots[n] = std::strtoull(word.c_str() + 2, &end, 16);
      // A bare 0x needs the size test: with no digits after it, strtoull stops at the end of the
      // word, just as it does after a good number.
      if (word.size() == 2 || *end != '\0') return in.fail("\"" + word + "\" is not a 64-bit slot in hex");
      part.shown += (n == 0 ? "" : " ") + word;
      ++n;
    }
    if (n == 0) return in.fail("slots takes one to three 0x words");
    if (n > 1) part.shown = "(" + part.shown + ")";
    return true;
  }
  if (kind == "bytes") {
    // Bytes written through a pointer exactly, in hex: as a recording holds what the game wrote.
    if (!in.more()) return in.fail("bytes takes the bytes in hex");
    const std::string& word = in.next();
    // Two digits make a byte, hence the even length and 512 digits for 256 bytes. With the digits
    // checked here, stoul below can't throw: 0aff becomes 0x0A, 0xFF.
    if (word.empty() || word.size() % 2 != 0 || word.size() > 512 ||
        word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return in.fail("\"" + word + "\" is not 1 to 256 bytes in hex");
    part.kind = Kind::bytes;
    for (std::size_t i = 0; i < word.size(); i += 2)
      part.bytes.push_back(static_cast<unsigned char>(std::stoul(word.substr(i, 2), nullptr, 16)));
    part.shown = "bytes " + word;
    return true;
  }
  if (kind == "string") {
    // The quotes are required, so a bare word after string is a mistake and not a text.
    if (!in.more() || !in.quoted[in.at]) return in.fail("string takes a \"quoted text\"");
    // The answer keeps only a pointer to the characters, so the text is stored in `into` first.
    // That string must stay in place and unchanged for as long as the answer is used.
    const std::string& text = into.texts.emplace_back(in.next());
    part.kind = Kind::text;
    part.text = text.c_str();
    part.slots[0] = reinterpret_cast<std::uintptr_t>(part.text);
    part.shown = escaped(text);
    return true;
  }
  return in.fail("\"" + kind + "\" is no answer: int, float, hash, string, vector, slots, bytes, out N, then");
}

// One argument a call must carry: * for any, a float by its bits, else a 32-bit number; and
// the same word as a float, for a slot the function gives a float.
bool readArgument(Words& in, std::optional<std::uint64_t>& slot, std::optional<std::uint32_t>& asFloat) {
  const std::string& word = in.next();
  long long number = 0;
  float x = 0;
  // Set beside the slot, since the word alone doesn't tell which type the function takes. A hex
  // word is left out, as it already spells the bits.
  if (!word.starts_with("0x") && wholeFloat(word, x)) asFloat = std::bit_cast<std::uint32_t>(x);
  // The order matters: a word that reads as a whole number is stored as that number, and float
  // bits are the fallback. Hex keeps all 64 bits, while a decimal is cut to the low 32 with the
  // high half zero, so -1 becomes 0x00000000FFFFFFFF.
  if (word == "*") slot.reset();
  else if (wholeNumber(word, number)) slot = word.starts_with("0x") ? static_cast<std::uint64_t>(number)
                                                                     : static_cast<std::uint32_t>(number);
  else if (wholeFloat(word, x)) slot = std::bit_cast<std::uint32_t>(x);
  else return in.fail("\"" + word + "\" is no argument: a number, a float or *");
  return true;
}

// Marks where the arguments after `for` end and the answer begins. A kind added to readValue must
// be added here too, or it would be read as an argument.
bool isKindWord(const std::string& word) {
  return word == "int" || word == "float" || word == "hash" || word == "string" || word == "vector" ||
         word == "slots" || word == "bytes" || word == "out";
}

}  // namespace

// A 0x hash is taken without asking the catalogue, so a function with no known name can still be
// answered. Anything else, a decimal number included, is looked up as a name.
bool functionHashOf(const std::string& word, std::uint64_t& hash, std::string& mistake) {
  long long number = 0;
  if (word.starts_with("0x") && wholeNumber(word, number)) {
    hash = static_cast<std::uint64_t>(number);
    return true;
  }
  if (const KnownFunction* f = functionNamed(word)) {
    hash = f->hash;
    return true;
  }
  if (mistake.empty())
    mistake = "no function named " + word +
              ": give its 0x hash, or a NAMESPACE::NAME the catalogue has (--natives FILE adds a database)";
  return false;
}

// Builds one answer from the whole step: the function, the arguments after `for` if given, then
// the values, with `then` starting the next group. For example, `for 1 int 5 then int 6` gives one
// argument and two steps of one part each.
bool readAnswerStep(const std::vector<std::string>& w, const std::vector<bool>& quoted, ScriptedAnswers& into,
                    std::string& mistake) {
  // Starts at 1 because word 0 is the step's own name.
  Words in{w, quoted, 1, mistake};
  if (!in.more()) return in.fail("answer names a function");
  ScriptedAnswer answer;
  if (!functionHashOf(in.next(), answer.hash, mistake)) return false;
  if (in.more() && w[in.at] == "for") {
    ++in.at;
    answer.forEveryCall = false;
    while (in.more() && !isKindWord(w[in.at])) {
      // Both lists grow together, so the same index in each means the same argument.
      answer.arguments.emplace_back();
      answer.asFloats.emplace_back();
      if (!readArgument(in, answer.arguments.back(), answer.asFloats.back())) return false;
    }
  }
  // The first group is opened before any value is read, so back() below is valid from the start.
  answer.steps.emplace_back();
  while (in.more()) {
    const std::string kind = in.next();
    if (kind == "then") {
      // Refuses a `then` before the first value and two in a row; one at the very end is caught by
      // the check after the loop.
      if (answer.steps.back().parts.empty()) return in.fail("then follows no answer");
      answer.steps.emplace_back();
      continue;
    }
    AnswerPart part;
    if (kind == "out") {
      long long slot = 0;
      if (!in.more() || !wholeNumber(in.next(), slot) || slot < 0 || slot > 16)
        return in.fail("out takes the argument slot, 0 to 16, then a value");
      if (!in.more()) return in.fail("out N takes a value");
      part.argument = static_cast<int>(slot);
      // The offset is optional: `out 2 at 8 int 5` sets argument 2, offset 8 and the value 5, and
      // without `at` the part keeps its default offset.
      if (in.more() && w[in.at] == "at") {
        in.next();
        long long offset = 0;
        if (!in.more() || !wholeNumber(in.next(), offset) || offset < 0 || offset > 4096)
          return in.fail("out N at OFFSET takes a byte offset, 0 to 4096");
        part.offset = static_cast<std::uint32_t>(offset);
        if (!in.more()) return in.fail("out N at OFFSET takes a value");
      }
      if (!readValue(in, in.next(), part, into)) return false;
    } else if (!readValue(in, kind, part, into)) {
      return false;
    } else if (part.kind == AnswerPart::Kind::bytes) {
      // Tested after reading because readValue accepts bytes in both places and only this branch
      // knows that no `out` came before.
      return in.fail("bytes are written through a pointer: out N bytes HEX");
    }
    answer.steps.back().parts.push_back(part);
  }
  if (answer.steps.back().parts.empty()) return in.fail("answer gives no value");
  // Joins the step's words with single spaces; quotes and the original spacing are not kept.
  for (const std::string& word : w) answer.given += (answer.given.empty() ? "" : " ") + word;
  // Added last, so a step with a mistake leaves no half-read answer behind.
  into.answers.push_back(std::move(answer));
  return true;
}

}  // namespace sim
