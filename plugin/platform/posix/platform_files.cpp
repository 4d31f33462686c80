// The native build's file calls: POSIX calls, with a seam (plugin/platform/posix/file_seam.h)
// through which a bench lays Windows' sharing rules and planted faults over them. Used by the
// bench's runner and tests, the benchmarks' null game and the fuzz targets.
#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "plugin/platform/platform_files.h"
#include "plugin/platform/posix/file_seam.h"

namespace posix_files {

namespace {

std::atomic<const Seam*> seam{nullptr};

// The plug-in's open descriptors, their paths and files; the script context and the bench's
// other threads call in together, so the tables are guarded.
std::mutex tablesLock;
std::map<int, std::string> openPaths;
std::map<int, FileId> openIds;

std::string pathOf(FileHandle file) {
  std::lock_guard<std::mutex> guard(tablesLock);
  auto p = openPaths.find(static_cast<int>(file));
  return p == openPaths.end() ? std::string() : p->second;
}

bool fails(Call call, const char* path) {
  const Seam* s = seam.load(std::memory_order_acquire);
  return s != nullptr && s->fails(call, path);
}
bool fails(Call call, FileHandle file) {
  const Seam* s = seam.load(std::memory_order_acquire);
  return s != nullptr && s->fails(call, pathOf(file).c_str());
}
bool heldAgainst(Call call, const char* path) {
  const Seam* s = seam.load(std::memory_order_acquire);
  return s != nullptr && s->heldAgainst(call, path);
}

FileHandle openTracked(const char* path, int flags, Call call) {
  if (fails(call, path) || heldAgainst(call, path)) return noFile;
  // Without waiting: an open of a FIFO for reading would wait for a writer.
  const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return noFile;
  struct stat s;
  // Only a regular file: no folder, device or pipe, as the Windows build takes only a file
  // on a disk.
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return noFile;
  }
  std::lock_guard<std::mutex> guard(tablesLock);
  openPaths[fd] = path;
  openIds[fd] = {s.st_dev, s.st_ino};
  return fd;
}

// The folder holding `path`, flushed so that a rename in it survives a power loss.
void flushFolderOf(const char* path) {
  std::string folder(path);
  const std::size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Whether `path` itself, its last step not followed, names the file `file` is open on; the
// name's own status in `named`.
bool namesOpenFile(const char* path, FileHandle file, struct stat& named) {
  struct stat open;
  return ::lstat(path, &named) == 0 && ::fstat(static_cast<int>(file), &open) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

bool fileIdOf(const char* path, FileId& id) {
  struct stat s;
  if (::stat(path, &s) != 0) return false;
  id = {s.st_dev, s.st_ino};
  return true;
}

void setSeam(const Seam* given) { seam.store(given, std::memory_order_release); }

int openCount() {
  std::lock_guard<std::mutex> guard(tablesLock);
  return static_cast<int>(openPaths.size());
}

bool openOn(const char* path) {
  FileId id;
  if (!fileIdOf(path, id)) return false;
  std::lock_guard<std::mutex> guard(tablesLock);
  for (const auto& [fd, openId] : openIds)
    if (openId == id) return true;
  return false;
}

}  // namespace posix_files

using posix_files::Call;

FileHandle openFileToRead(const char* path) {
  return posix_files::openTracked(path, O_RDONLY, Call::openToRead);
}

FileHandle openFileToUpdate(const char* path) {
  return posix_files::openTracked(path, O_WRONLY, Call::openToUpdate);
}

FileHandle openFileToRemove(const char* path) {
  return posix_files::openTracked(path, O_RDONLY, Call::openToRead);
}

bool isFileAtOwnName(FileHandle file, const char* path) {
  struct stat named;
  return posix_files::namesOpenFile(path, file, named) && S_ISREG(named.st_mode) &&
         named.st_nlink == 1;
}

bool deleteOpenFile(FileHandle file) {
  const std::string path = posix_files::pathOf(file);
  bool deleted = !posix_files::fails(Call::remove, file) &&
                 !posix_files::heldAgainst(Call::remove, path.c_str());
  // The file the handle is on, under the name it was reached by: a link that was followed
  // on the way is not removed, its target is (as under Wine, which deletes what the open
  // resolved to). The caller looks first (isFileAtOwnName).
  std::string resolved;
  struct stat named;
  deleted = deleted && resolvedPathOf(file, resolved) &&
            posix_files::namesOpenFile(resolved.c_str(), file, named) &&
            ::unlink(resolved.c_str()) == 0;
  closeFile(file);
  return deleted;
}

FileHandle createNewFile(const char* path) {
  return posix_files::openTracked(path, O_WRONLY | O_CREAT | O_EXCL, Call::createNew);
}

std::int64_t fileSizeOf(FileHandle file) {
  struct stat s;
  return ::fstat(static_cast<int>(file), &s) == 0 ? s.st_size : -1;
}

bool renamesInOneStep(FileHandle file) {
  if (posix_files::fails(Call::volume, file)) return false;
  constexpr long exfatMagic = 0x2011BAB0;
  struct statfs s;
  if (::fstatfs(static_cast<int>(file), &s) != 0) return true;
  return s.f_type != MSDOS_SUPER_MAGIC && s.f_type != exfatMagic;
}

bool giveIdentityOf(const char* model, FileHandle file) {
  struct stat old, made;
  if (::stat(model, &old) != 0 || ::fstat(static_cast<int>(file), &made) != 0) return false;
  // Only root may give a file away: another user's file stays theirs by being written in
  // place. A group the user is in may be given (a folder shared by a group).
  if (old.st_uid != made.st_uid) return false;
  if (old.st_gid != made.st_gid && ::fchown(static_cast<int>(file), -1, old.st_gid) != 0)
    return false;
  if ((old.st_mode & 07777) != (made.st_mode & 07777) &&
      ::fchmod(static_cast<int>(file), old.st_mode & 07777) != 0)
    return false;
  return true;
}

std::int64_t readFileBlock(FileHandle file, char* buffer, std::size_t size) {
  if (posix_files::fails(Call::read, file)) return -1;
  return ::read(static_cast<int>(file), buffer, size);
}

std::int64_t writeFileAt(FileHandle file, std::uint64_t offset, const char* bytes,
                         std::size_t size) {
  // A failing write stands for a full disk: part of the bytes arrive.
  if (posix_files::fails(Call::write, file)) size /= 2;
  return ::pwrite(static_cast<int>(file), bytes, size, static_cast<off_t>(offset));
}

bool setFileSize(FileHandle file, std::uint64_t size) {
  if (posix_files::fails(Call::setSize, file)) return false;
  return ::ftruncate(static_cast<int>(file), static_cast<off_t>(size)) == 0;
}

bool flushFile(FileHandle file) {
  if (posix_files::fails(Call::flush, file)) return false;
  return ::fsync(static_cast<int>(file)) == 0;
}

std::uint32_t fileLinkCount(FileHandle file) {
  struct stat s;
  if (::fstat(static_cast<int>(file), &s) != 0) return 1;
  return static_cast<std::uint32_t>(s.st_nlink);
}

bool closeFile(FileHandle file) {
  const bool failed = posix_files::fails(Call::close, file);
  {
    std::lock_guard<std::mutex> guard(posix_files::tablesLock);
    posix_files::openPaths.erase(static_cast<int>(file));
    posix_files::openIds.erase(static_cast<int>(file));
  }
  return ::close(static_cast<int>(file)) == 0 && !failed;
}

bool resolvedPathOf(FileHandle file, std::string& path) {
  // The kernel's own name of the open descriptor: every link on the way followed.
  char resolved[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(file);
  const ssize_t length = ::readlink(link.c_str(), resolved, sizeof resolved);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof resolved) return false;
  path.assign(resolved, static_cast<std::size_t>(length));
  return true;
}

bool replaceExistingFile(const char* replacement, const char* target) {
  // Refused while any handle holds the target open, another program's or the plug-in's own,
  // as Wine refuses a rename over an open file.
  if (posix_files::fails(Call::replace, target) ||
      posix_files::heldAgainst(Call::replace, target) || posix_files::openOn(target))
    return false;
  // A link is never renamed over: that would cut it. The writer names the file it points to.
  struct stat targetStat;
  if (::lstat(target, &targetStat) != 0 || !S_ISREG(targetStat.st_mode)) return false;
  // An exchange, unlike a rename, fails when the target has gone, so the file is never
  // created anew; the old content then lies at `replacement` and is deleted.
  if (::renameat2(AT_FDCWD, replacement, AT_FDCWD, target, RENAME_EXCHANGE) != 0) return false;
  ::unlink(replacement);
  posix_files::flushFolderOf(target);
  return true;
}

bool moveToFreeName(const char* from, const char* to) {
  if (posix_files::fails(Call::replace, to)) return false;
  // As under Wine, a link at `from` is followed: what it leads to is moved.
  char resolved[PATH_MAX];
  if (::realpath(from, resolved) == nullptr) return false;
  if (::renameat2(AT_FDCWD, resolved, AT_FDCWD, to, RENAME_NOREPLACE) != 0) return false;
  posix_files::flushFolderOf(to);
  return true;
}

bool deleteFile(const char* path) {
  if (posix_files::fails(Call::remove, path) || posix_files::heldAgainst(Call::remove, path))
    return false;
  // As under Wine, a link at `path` is followed: the file it leads to is deleted, so that a
  // writer that deletes by name what it did not make shows here as it does there.
  char resolved[PATH_MAX];
  struct stat s;
  if (::realpath(path, resolved) == nullptr || ::lstat(resolved, &s) != 0 || S_ISDIR(s.st_mode))
    return false;
  return ::unlink(resolved) == 0;
}

bool fileExists(const char* path) {
  struct stat s;
  return ::stat(path, &s) == 0 && !S_ISDIR(s.st_mode);
}

void writeErrorText(const char* text, std::size_t size) {
  if (const posix_files::Seam* s = posix_files::seam.load(std::memory_order_acquire))
    s->errorWritten(text, size);
  // One write(2), so another writer's bytes can come before or after the line, never inside.
  [[maybe_unused]] ssize_t written = ::write(2, text, size);
}
