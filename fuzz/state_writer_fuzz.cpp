// Writer then reader on any readable file: after writeNumberAtLine(N, V) the file is every
// original line (as text mode reads it) with line N replaced by V, padded with empty lines,
// each ending in CR LF; reading line N gives V without a message.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/host_stubs.h"
#include "fuzz/state_file_model.h"
#include "plugin/state/number_file.h"

namespace {
constexpr const char* path = "state.dat";
struct UnexpectedYield {};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterPrivateFolder();
  fuzz::yieldHook = [] { throw UnexpectedYield{}; };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input{data, size};
  const std::int32_t lineNumber = static_cast<std::int32_t>(input.byte() % 24) + 1;
  const auto value = static_cast<std::int32_t>(input.word());
  const std::string_view original = input.rest();
  test::writeBytes(path, std::string(original));

  std::vector<std::string> lines = model::linesOf(model::textOf(original));
  if (lines.size() < static_cast<std::size_t>(lineNumber)) lines.resize(lineNumber);
  lines[lineNumber - 1] = std::to_string(value);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";

  test::CapturedErrors errors;
  writeNumberAtLine(path, lineNumber, value);
  if (test::readBytes(path) != expected || !errors.lines().empty()) {
    std::fprintf(stderr, "line %d value %d: the file is not the model's, or a message\n",
                 lineNumber, value);
    std::abort();
  }
  std::int32_t read = 0;
  try {
    read = readNumberAtLine(path, lineNumber);
  } catch (const UnexpectedYield&) {
    std::fprintf(stderr, "line %d value %d: reading it back failed\n", lineNumber, value);
    std::abort();
  }
  if (read != value || !errors.lines().empty()) {
    std::fprintf(stderr, "line %d value %d: read back %d\n", lineNumber, value, read);
    std::abort();
  }
  return 0;
}
