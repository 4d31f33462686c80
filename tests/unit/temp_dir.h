// A fresh temporary directory per test, files written and read as exact bytes, the standard
// error stream captured, and files made unwritable even for root.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/host_platform.h"

namespace test {

struct TempDir {
  std::filesystem::path path;
  std::vector<std::filesystem::path> unwritable;
  std::vector<std::filesystem::path> refusing;

  // Under TMPDIR when it is set, as every test run sets its own.
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/quorvantellisade-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror(("cannot make " + pattern).c_str());
      std::abort();
    }
    path = pattern;
  }
  ~TempDir() {
    for (const auto& p : unwritable) sim::setUnwritable(p.string(), false);
    for (const auto& p : refusing) sim::setRefusesNewFiles(p.string(), false);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }

  // Read-only for everyone, root included (see sim::setUnwritable). Returns false when the
  // file system cannot make it so.
  bool makeUnwritable(const std::string& name) {
    unwritable.push_back(path / name);
    return sim::setUnwritable((path / name).string(), true);
  }

  // The folder `name` ("" for this one) refuses new files; false when it cannot be made so.
  bool makeRefuseNewFiles(const std::string& name) {
    refusing.push_back(path / name);
    return sim::setRefusesNewFiles((path / name).string(), true);
  }

  // Undoes makeUnwritable.
  void makeWritable(const std::string& name) { sim::setUnwritable((path / name).string(), false); }
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::optional<std::string> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Captures what is written to the process's standard error (descriptor 2) while it lives,
// as lines; a line counts once its newline has arrived.
struct CapturedErrors {
  std::FILE* capture = std::tmpfile();
  int saved = -1;
  long taken = 0;  // bytes of the capture already returned as lines

  CapturedErrors() {
    std::fflush(stderr);
    saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
  }
  ~CapturedErrors() {
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
  }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  // The lines written since the last call.
  std::vector<std::string> lines() {
    std::string fresh;
    char block[4096];
    for (ssize_t got; (got = ::pread(::fileno(capture), block, sizeof block, taken)) > 0;) {
      fresh.append(block, static_cast<std::size_t>(got));
      taken += got;
    }
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t lf; (lf = fresh.find('\n', start)) != std::string::npos; start = lf + 1)
      out.push_back(fresh.substr(start, lf - start));
    taken -= static_cast<long>(fresh.size() - start);  // a partial line waits for its end
    return out;
  }
};

}  // namespace test
