// The state file's platform calls in the shipped plug-in: Win32 file handles, ReplaceFile, and
// the C runtime's descriptor 2 for the error stream.
#include <windows.h>

#include <io.h>

#include "host/platform_files.h"

namespace {

// Every open lets other programs read, write, rename and delete the file, as the game's
// other tools (editors, mod managers, cloud sync) expect of a small settings file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// The wide form of a path the plug-in names in the ANSI code page (its paths are ASCII).
bool widePath(const char* path, wchar_t (&wide)[MAX_PATH]) {
  return MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) != 0;
}

FileHandle open(const char* path, DWORD access, DWORD disposition) {
  HANDLE h =
      CreateFileA(path, access, shareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? noFile : reinterpret_cast<FileHandle>(h);
}

}  // namespace

FileHandle openFileToRead(const char* path) { return open(path, GENERIC_READ, OPEN_EXISTING); }

FileHandle openFileToUpdate(const char* path) {
  // Reading the attributes is needed for the link count; it takes no share.
  return open(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_EXISTING);
}

FileHandle createNewFile(const char* path) { return open(path, GENERIC_WRITE, CREATE_NEW); }

std::int64_t readFileBlock(FileHandle file, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(handleOf(file), buffer, static_cast<DWORD>(size), &got, nullptr)) return -1;
  return got;
}

std::int64_t writeFileAt(FileHandle file, std::uint64_t offset, const char* bytes,
                         std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD put = 0;
  if (!WriteFile(handleOf(file), bytes, static_cast<DWORD>(size), &put, &at)) return -1;
  return put;
}

bool setFileSize(FileHandle file, std::uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(handleOf(file), at, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(file));
}

bool flushFile(FileHandle file) { return FlushFileBuffers(handleOf(file)) != 0; }

std::uint32_t fileLinkCount(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION byHandle{};
  if (!GetFileInformationByHandle(handleOf(file), &byHandle)) return 1;
  return byHandle.nNumberOfLinks;
}

bool closeFile(FileHandle file) { return CloseHandle(handleOf(file)) != 0; }

bool replaceExistingFile(const char* replacementPath, const char* targetPath) {
  // Full paths, with backslashes: Wine's ReplaceFile fails on relative paths and on forward
  // slashes, which the state file's path has. Wide calls: the game folder's own name, which
  // the full path takes in, may hold letters the ANSI code page cannot spell.
  wchar_t relativeReplacement[MAX_PATH], relativeTarget[MAX_PATH];
  wchar_t replacement[MAX_PATH], target[MAX_PATH];
  if (!widePath(replacementPath, relativeReplacement) || !widePath(targetPath, relativeTarget))
    return false;
  const DWORD replacementLength =
      GetFullPathNameW(relativeReplacement, MAX_PATH, replacement, nullptr);
  const DWORD targetLength = GetFullPathNameW(relativeTarget, MAX_PATH, target, nullptr);
  if (replacementLength == 0 || replacementLength >= MAX_PATH || targetLength == 0 ||
      targetLength >= MAX_PATH)
    return false;
  // Hidden and the like travel with the content; a read-only target never gets this far.
  const DWORD attributes = GetFileAttributesW(target);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  SetFileAttributesW(replacement,
                     (attributes & kept) != 0 ? attributes & kept : FILE_ATTRIBUTE_NORMAL);
  // ReplaceFile, unlike a rename, fails when the target has gone: the state file is never
  // created anew.
  if (ReplaceFileW(target, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return true;
  // Windows documents one failure that has already removed the target while the new content
  // is still at `replacement`: finish the move rather than lose both.
  if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
      GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES)
    return MoveFileExW(replacement, target, MOVEFILE_WRITE_THROUGH) != 0;
  return false;
}

bool deleteFile(const char* path) { return DeleteFileA(path) != 0; }

bool fileExists(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void writeErrorText(const char* text, std::size_t size) {
  _write(2, text, static_cast<unsigned>(size));
}
