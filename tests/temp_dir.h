// A fresh temporary directory per test, files written and read as exact bytes, the standard
// error stream captured, and files made unwritable even for root.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

namespace test {

struct TempDir {
  std::filesystem::path path;
  std::vector<std::filesystem::path> immutable;

  TempDir() {
    char pattern[] = "/tmp/quorvantellisade-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() {
    for (const auto& p : immutable) setImmutable(p, false);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }

  static void setImmutable(const std::filesystem::path& p, bool on) {
    int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }

  // Read-only for everyone: mode 0444, and immutable as well when running as root, whom a
  // mode does not stop. Returns false when the file system cannot make it so.
  bool makeUnwritable(const std::string& name) {
    std::filesystem::path p = path / name;
    ::chmod(p.c_str(), 0444);
    if (::geteuid() == 0) {
      setImmutable(p, true);
      immutable.push_back(p);
    }
    std::FILE* probe = std::fopen(p.c_str(), "r+b");
    if (probe != nullptr) std::fclose(probe);
    return probe == nullptr;
  }

  // Undoes makeUnwritable.
  void makeWritable(const std::string& name) {
    std::filesystem::path p = path / name;
    setImmutable(p, false);
    ::chmod(p.c_str(), 0644);
  }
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
