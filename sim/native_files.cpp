// The native build's stand-ins for flushing a written file and its directory to the disk,
// shared by the simulated host and the benchmarks' null game.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform_api.h"

bool flushFileToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool flushDirectoryOf(const char* path) {
  std::string directory(path);
  std::size_t slash = directory.find_last_of('/');
  directory = slash == std::string::npos ? "." : directory.substr(0, slash + 1);
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool flushed = ::fsync(fd) == 0;
  ::close(fd);
  return flushed;
}
