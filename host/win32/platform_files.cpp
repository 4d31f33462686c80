// The state file's platform calls in the shipped plug-in: Win32 file handles on long full
// paths, a rename to put a new file in place, and the C runtime's descriptor 2 for the
// error stream.
#include <windows.h>

#include <io.h>

#include <string>

#include "host/platform_files.h"
#include "host/win32/long_path.h"
#include "host/win32/wide_text.h"

namespace {

// Every open lets other programs read, write, rename and delete the file, as the game's
// other tools (editors, mod managers, cloud sync) expect of a small settings file.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle open(const char* path, DWORD access, DWORD disposition) {
  const std::wstring wide = longPath(path);
  if (wide.empty()) return noFile;
  HANDLE h = CreateFileW(wide.c_str(), access, shareAll, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? noFile : reinterpret_cast<FileHandle>(h);
}

}  // namespace

// Game folders nest deep; the state file's relative path, with its forward slash, is made
// full against the working folder, with Windows' own separators.
std::wstring longPath(const char* path) {
  const std::wstring wide = wideOf(path);
  if (wide.empty()) return std::wstring();
  if (wide.starts_with(L"\\\\?\\")) return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::wstring();
  full.resize(length);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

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

std::wstring finalPathOf(HANDLE file) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, flags);
  if (size == 0) return std::wstring();
  std::wstring path(size, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, flags);
  if (length == 0 || length >= size) return std::wstring();
  path.resize(length);
  return path;
}

bool resolvedPathOf(FileHandle file, std::string& path) {
  path = utf8Of(finalPathOf(handleOf(file)));
  return !path.empty();
}

bool replaceExistingFile(const char* replacementPath, const char* targetPath) {
  const std::wstring replacement = longPath(replacementPath), target = longPath(targetPath);
  if (replacement.empty() || target.empty()) return false;
  // A rename over a file that has gone would create it anew, which the state file never is:
  // the target is looked at just before. A link is never renamed over (that would cut it);
  // the writer names the file it points to.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  // Hidden and the like travel with the content; a read-only target never gets this far.
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  SetFileAttributesW(replacement.c_str(),
                     (attributes & kept) != 0 ? attributes & kept : FILE_ATTRIBUTE_NORMAL);
  // One rename: Windows and Wine (one rename(2)) put the new file in place in one step,
  // where ReplaceFile would move the old file away and leave the name empty meanwhile.
  return MoveFileExW(replacement.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool deleteFile(const char* path) {
  const std::wstring wide = longPath(path);
  return !wide.empty() && DeleteFileW(wide.c_str()) != 0;
}

bool fileExists(const char* path) {
  const std::wstring wide = longPath(path);
  if (wide.empty()) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void writeErrorText(const char* text, std::size_t size) {
  _write(2, text, static_cast<unsigned>(size));
}
