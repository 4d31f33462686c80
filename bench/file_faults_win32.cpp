// The file faults, holds and counts of bench/file_faults.h for the real .asi under Windows (or
// Wine): its file imports are pointed at the wrappers below, which ask the fault hook and
// then call Win32 itself. Holds are real handles with the chosen share mode.
#include <windows.h>

#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include "bench/lock.h"

#include "interface/wide_text.h"
#include "bench/file_faults.h"
#include "bench/plugin_loader.h"

namespace sim {

namespace {

// Guards openPaths and holds. No wrapper keeps it while asking the hook, so a hook may call
// holdFile or releaseFile, which take it themselves.
sim::Lock tablesLock;
// Filled by createFile and emptied by closeHandle. The later calls get only a handle, and this is
// where they find the path to give the hook.
std::map<HANDLE, std::string> openPaths;  // the plug-in's open files
std::map<std::string, HANDLE> holds;
std::atomic<int> brokenWrites{0};

bool fails(FileCall call, const std::string& path) { return fileCallFails(call, path); }

std::string pathOf(HANDLE file) {
  std::lock_guard<sim::Lock> guard(tablesLock);
  auto p = openPaths.find(file);
  return p == openPaths.end() ? std::string() : p->second;
}

// Tells files opened through createFile from the other handles that reach the same imports, such
// as events or pipes; those go straight to Win32.
bool tracked(HANDLE file) {
  std::lock_guard<sim::Lock> guard(tablesLock);
  return openPaths.count(file) != 0;
}

// The hooks name files as the plug-in's portable code does, in UTF-8.
std::string narrowOf(LPCWSTR path) { return utf8Of(path); }

HANDLE WINAPI createFile(LPCWSTR widePath, DWORD access, DWORD share,
                         LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                         HANDLE templateFile) {
  // CREATE_NEW decides before the access rights do: with GENERIC_WRITE it is still createNew,
  // while OPEN_EXISTING with GENERIC_READ | GENERIC_WRITE is openToUpdate.
  const FileCall call = disposition == CREATE_NEW       ? FileCall::createNew
                        : (access & GENERIC_WRITE) != 0 ? FileCall::openToUpdate
                                                        : FileCall::openToRead;
  const std::string path = narrowOf(widePath);
  // Asked even with no hook installed, so each open counts as file activity.
  if (fails(call, path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = CreateFileW(widePath, access, share, security, disposition, flags, templateFile);
  if (h != INVALID_HANDLE_VALUE) {
    std::lock_guard<sim::Lock> guard(tablesLock);
    openPaths[h] = path;
  }
  return h;
}

BOOL WINAPI readFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED at) {
  // The order matters: the cheap flag comes first, and the hook is asked last because asking it
  // counts as activity and may change the file system.
  if (fileFaultsInstalled() && tracked(file) && fails(FileCall::read, pathOf(file))) {
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  return ReadFile(file, buffer, size, got, at);
}

BOOL WINAPI writeFile(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD put, LPOVERLAPPED at) {
  // A failing write stands for a full disk: part of the bytes arrive.
  if (fileFaultsInstalled() && tracked(file) && fails(FileCall::write, pathOf(file))) size /= 2;
  // Of 101 bytes 50 are written, of 1 byte none. The call can still return TRUE, so the plug-in
  // sees the fault only by comparing the count in put with the size it asked for.
  return WriteFile(file, bytes, size, put, at);
}

BOOL WINAPI setEndOfFile(HANDLE file) {
  if (fileFaultsInstalled() && tracked(file) && fails(FileCall::setSize, pathOf(file)))
    return FALSE;
  return SetEndOfFile(file);
}

BOOL WINAPI flushFileBuffers(HANDLE file) {
  if (fileFaultsInstalled() && tracked(file) && fails(FileCall::flush, pathOf(file))) return FALSE;
  return FlushFileBuffers(file);
}

BOOL WINAPI closeHandle(HANDLE file) {
  const bool isFile = tracked(file);
  // Asked before the entry is erased, because pathOf needs it.
  const bool failed = isFile && fileFaultsInstalled() && fails(FileCall::close, pathOf(file));
  if (isFile) {
    std::lock_guard<sim::Lock> guard(tablesLock);
    // Erased before the handle is closed: Windows may give the same value to a file opened on
    // another thread at once, and a later erase would drop that file's entry.
    openPaths.erase(file);
  }
  // CloseHandle stands first so that it runs even when the hook fails the close; otherwise the
  // handle would leak.
  return CloseHandle(file) && !failed;
}

BOOL WINAPI moveFile(LPCWSTR from, LPCWSTR to, DWORD flags) {
  // The hook is given the target's path, not the source's.
  if (fails(FileCall::replace, narrowOf(to))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return MoveFileExW(from, to, flags);
}

BOOL WINAPI deleteFile(LPCWSTR path) {
  if (fails(FileCall::remove, narrowOf(path))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return DeleteFileW(path);
}

// A delete through the handle (deleteOpenFile) is a remove of the file the handle is on.
BOOL WINAPI setInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS what, LPVOID information,
                           DWORD size) {
  // Only the disposition class is a delete; other kinds of information pass through without asking
  // the hook.
  if (what == FileDispositionInfo && fileFaultsInstalled() && tracked(file) &&
      fails(FileCall::remove, pathOf(file))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return SetFileInformationByHandle(file, what, information, size);
}

BOOL WINAPI volumeInformation(HANDLE file, LPWSTR name, DWORD nameSize, LPDWORD serial,
                              LPDWORD longest, LPDWORD flags, LPWSTR fileSystem,
                              DWORD fileSystemSize) {
  // A fault here is not an error: the call succeeds and names the file system exFAT, leaving the
  // other outputs unwritten. The name takes 5 characters and a terminator, hence more than 5. With
  // a smaller or null buffer the real call answers, though the hook has been asked.
  if (fileFaultsInstalled() && tracked(file) && fails(FileCall::volume, pathOf(file)) &&
      fileSystem != nullptr && fileSystemSize > 5) {
    lstrcpyW(fileSystem, L"exFAT");
    return TRUE;
  }
  return GetVolumeInformationByHandleW(file, name, nameSize, serial, longest, flags, fileSystem,
                                       fileSystemSize);
}

int __cdecl writeDescriptor(int fd, const void* bytes, unsigned size) {
  noteFileActivity();
  if (fd == 2) {
    const char* text = static_cast<const char*>(bytes);
    // The first newline must be the last byte: "a\n" passes, while "a\nb\n" has its first at index
    // 1, not 3, and counts as broken. Testing for size 0 first keeps text[size - 1] inside the
    // buffer.
    if (size == 0 || text[size - 1] != '\n' || std::memchr(text, '\n', size) != text + size - 1)
      ++brokenWrites;
  }
  return _write(fd, bytes, size);
}

}  // namespace

bool holdFile(const std::string& path, bool shareRead, bool shareWrite, bool shareDelete) {
  // An earlier hold on this path could refuse the new open through its share mode, and its handle
  // would be lost when the entry is overwritten. It stays released even if the open below fails.
  releaseFile(path);
  const DWORD share = (shareRead ? FILE_SHARE_READ : 0) | (shareWrite ? FILE_SHARE_WRITE : 0) |
                      (shareDelete ? FILE_SHARE_DELETE : 0);
  // The hold asks for both reading and writing, so this also fails when a handle already open on
  // the file does not share them.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::lock_guard<sim::Lock> guard(tablesLock);
  holds[path] = h;
  return true;
}

void releaseFile(const std::string& path) {
  std::lock_guard<sim::Lock> guard(tablesLock);
  auto h = holds.find(path);
  if (h == holds.end()) return;
  CloseHandle(h->second);
  holds.erase(h);
}

void releaseAllFiles() {
  std::lock_guard<sim::Lock> guard(tablesLock);
  // Closing and clearing happen under one lock, so no other thread can find a closed handle in the
  // table.
  for (auto& [path, h] : holds) CloseHandle(h);
  holds.clear();
}

int openFileCount() {
  std::lock_guard<sim::Lock> guard(tablesLock);
  return static_cast<int>(openPaths.size());
}

bool renameFile(const std::string& from, const std::string& to) {
  // An existing target is overwritten. Without MOVEFILE_COPY_ALLOWED a move to another volume
  // fails instead of becoming a copy.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

int brokenErrorWrites() { return brokenWrites.load(); }

// Under Windows the faults reach the plug-in through its imports, patched as it is loaded.
void layFaultsOverFileCalls() {}

void patchFileImports(void* module, bool complain) {
  struct Patch {
    const char* dll;
    const char* function;
    void* wrapper;
  };
  // The casts hide the types from the compiler, so each wrapper must match its import's parameters
  // and calling convention exactly: WINAPI for KERNEL32.dll, __cdecl for _write.
  const Patch patches[] = {
      {"KERNEL32.dll", "CreateFileW", reinterpret_cast<void*>(createFile)},
      {"KERNEL32.dll", "ReadFile", reinterpret_cast<void*>(readFile)},
      {"KERNEL32.dll", "WriteFile", reinterpret_cast<void*>(writeFile)},
      {"KERNEL32.dll", "SetEndOfFile", reinterpret_cast<void*>(setEndOfFile)},
      {"KERNEL32.dll", "FlushFileBuffers", reinterpret_cast<void*>(flushFileBuffers)},
      {"KERNEL32.dll", "CloseHandle", reinterpret_cast<void*>(closeHandle)},
      {"KERNEL32.dll", "MoveFileExW", reinterpret_cast<void*>(moveFile)},
      {"KERNEL32.dll", "DeleteFileW", reinterpret_cast<void*>(deleteFile)},
      {"KERNEL32.dll", "SetFileInformationByHandle", reinterpret_cast<void*>(setInformation)},
      {"KERNEL32.dll", "GetVolumeInformationByHandleW", reinterpret_cast<void*>(volumeInformation)},
      {"msvcrt.dll", "_write", reinterpret_cast<void*>(writeDescriptor)},
  };
  for (const Patch& p : patches) {
    // The patch is tried whatever complain says, and a missing import does not stop the ones after
    // it.
    if (!patchImport(module, p.dll, p.function, p.wrapper) && complain)
      std::fprintf(stderr, "the plug-in does not import %s!%s\n", p.dll, p.function);
  }
}

}  // namespace sim
