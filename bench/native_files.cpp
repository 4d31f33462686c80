// The bench's side of the native file layer's seam (plugin/platform/posix/file_seam.h): the
// faults a scenario plants, and another program's handles with Windows' sharing rules, laid
// over the plug-in's POSIX file calls; and what the scenarios ask of them (open files, whole
// error lines, a rename by another program).
#include <stdio.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "bench/file_faults.h"
#include "plugin/platform/posix/file_seam.h"

namespace sim {

namespace {

using posix_files::FileId;

struct Hold {
  bool shareRead, shareWrite, shareDelete;
};

std::mutex holdsLock;
std::map<FileId, Hold> holds;
std::atomic<int> brokenWrites{0};

bool held(const char* path) {
  std::lock_guard<std::mutex> guard(holdsLock);
  FileId id;
  return !holds.empty() && posix_files::fileIdOf(path, id) && holds.count(id) != 0;
}

bool fails(posix_files::Call call, const char* path) {
  return fileFaultsInstalled() && fileCallFails(call, path);
}

// What another program's handle refuses the call: an open the right it does not share, a
// delete unless it shares deleting, a replace always.
bool heldAgainst(posix_files::Call call, const char* path) {
  std::lock_guard<std::mutex> guard(holdsLock);
  if (holds.empty()) return false;  // the usual case: no stat needed
  FileId id;
  if (!posix_files::fileIdOf(path, id)) return false;
  const auto h = holds.find(id);
  if (h == holds.end()) return false;
  switch (call) {
    case posix_files::Call::openToRead: return !h->second.shareRead;
    case posix_files::Call::remove: return !h->second.shareDelete;
    case posix_files::Call::replace: return true;
    default: return !h->second.shareWrite;
  }
}

void errorWritten(const char* text, std::size_t size) {
  noteFileActivity();
  if (size == 0 || text[size - 1] != '\n' || std::memchr(text, '\n', size) != text + size - 1) ++brokenWrites;
}

const posix_files::Seam seam{fails, heldAgainst, errorWritten};
// Set as the program starts, and again by every fault hook installed (which links this file
// into any program that plants faults).
const bool seamSet = (posix_files::setSeam(&seam), true);

}  // namespace

void layFaultsOverFileCalls() { posix_files::setSeam(&seam); }

bool holdFile(const std::string& path, bool shareRead, bool shareWrite, bool shareDelete) {
  FileId id;
  if (!posix_files::fileIdOf(path.c_str(), id)) return false;
  std::lock_guard<std::mutex> guard(holdsLock);
  holds[id] = {shareRead, shareWrite, shareDelete};
  return true;
}

void releaseFile(const std::string& path) {
  FileId id;
  if (!posix_files::fileIdOf(path.c_str(), id)) return;
  std::lock_guard<std::mutex> guard(holdsLock);
  holds.erase(id);
}

void releaseAllFiles() {
  std::lock_guard<std::mutex> guard(holdsLock);
  holds.clear();
}

int openFileCount() { return posix_files::openCount(); }

bool renameFile(const std::string& from, const std::string& to) {
  for (const std::string& path : {from, to})
    if (held(path.c_str()) || posix_files::openOn(path.c_str())) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

int brokenErrorWrites() { return brokenWrites.load(); }

void patchFileImports(void*, bool) {}

}  // namespace sim
