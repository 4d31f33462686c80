// A fresh temporary directory per test, files written and read as exact bytes, the standard
// error stream captured, and files made unwritable even for root.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/host_platform.h"

namespace test {

struct TempDir {
  std::filesystem::path path;
  std::vector<std::filesystem::path> unwritable;

  TempDir() {
    char pattern[] = "/tmp/quorvantellisade-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() {
    for (const auto& p : unwritable) sim::setUnwritable(p.string(), false);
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

// Captures what is written to std::cerr while it lives, as lines.
struct CapturedErrors {
  std::ostringstream buffer;
  std::streambuf* saved;
  CapturedErrors() : saved(std::cerr.rdbuf(buffer.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved); }
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::istringstream in(buffer.str());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    buffer.str("");
    return out;
  }
};

}  // namespace test
