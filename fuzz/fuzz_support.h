// What the fuzz targets share beside the tests' file and error-stream helpers
// (tests/unit/temp_dir.h): a private working folder in memory, and the input cut into a few small
// numbers and the file's bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/unit/temp_dir.h"

namespace fuzz {

// Moves into a fresh folder under TMPDIR when it is set (a test run's own), else /dev/shm (or
// /tmp), for the whole run; the folder is removed when the run ends (libFuzzer ends a timed
// run with exit).
inline void enterPrivateFolder() {
  const char* own = std::getenv("TMPDIR");
  const char* base = own != nullptr && *own != '\0'               ? own
                     : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                       : "/tmp";
  static std::string folder = std::string(base) + "/quorvantellisade-fuzz-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
}

// Takes the input's first bytes as small integers; the rest is the file.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::uint32_t word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | byte();
    return w;
  }
  std::string_view rest() const { return {reinterpret_cast<const char*>(data), size}; }
};

}  // namespace fuzz
