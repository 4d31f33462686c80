// The native build's stand-ins for the Windows calls that are not about INI files:
// GetTickCount from the simulated clock, and flushing files and directories to disk.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform_api.h"
#include "sim/game.h"

DWORD GetTickCount() { return sim::game().tickMs.load(std::memory_order_relaxed); }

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
