// The state-file reader on arbitrary bytes and line numbers: it never crashes or hangs, and
// its first try writes the same messages and returns the same number as the model's.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/host_stubs.h"
#include "fuzz/state_file_model.h"
#include "plugin/state/number_file.h"

namespace {

constexpr const char* path = "state.dat";
constexpr std::string_view restartMessage = "Error: Failed to read number from line.";

struct Restart {};

test::CapturedErrors* caught = nullptr;
std::vector<std::string> messages;  // this execution's, in order

void takeMessages() {
  for (std::string& line : caught->lines()) messages.push_back(std::move(line));
}

// The reader yields after each message; the yield after a parse failure would start the
// whole read over, so the execution ends there.
void yieldUnlessRestarting() {
  takeMessages();
  if (!messages.empty() && messages.back() == restartMessage) throw Restart{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterPrivateFolder();
  fuzz::yieldHook = yieldUnlessRestarting;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input{data, size};
  // Line numbers from -3 to 28: below 1, within short files and well past their end.
  const std::int32_t lineNumber = static_cast<std::int32_t>(input.byte() % 32) - 3;
  const std::string_view bytes = input.rest();
  test::writeBytes(path, std::string(bytes));

  const model::ReaderTry expected = model::readerTry(bytes, lineNumber);
  test::CapturedErrors errors;
  caught = &errors;
  messages.clear();
  std::optional<std::int32_t> got;
  try {
    got = readNumberAtLine(path, lineNumber);
  } catch (const Restart&) {
  }
  takeMessages();
  caught = nullptr;
  if (got != expected.number || messages != expected.messages) {
    std::fprintf(stderr, "line %d: reader %s, model %s; %zu messages, model %zu\n", lineNumber,
                 got ? std::to_string(*got).c_str() : "restarts",
                 expected.number ? std::to_string(*expected.number).c_str() : "restarts",
                 messages.size(), expected.messages.size());
    std::abort();
  }
  return 0;
}
