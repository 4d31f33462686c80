// The state file's platform calls in the shipped plug-in: Win32 file handles on long full
// paths, a rename to put a new file in place, and the C runtime's descriptor 2 for the
// error stream.
#include <windows.h>

#include <aclapi.h>
#include <io.h>

#include <cstring>
#include <string>

#include "plugin/platform/platform_files.h"
#include "plugin/platform/win32/long_path.h"
#include "interface/wide_text.h"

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

// Only a file on a disk is taken: a device (under Wine a link to /dev/zero or /dev/urandom
// opens as one) would be read for ever, a pipe may never answer, and a folder is no file.
FileHandle openRegular(const char* path, DWORD access) {
  const FileHandle file = open(path, access, OPEN_EXISTING);
  if (file == noFile) return noFile;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handleOf(file)) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handleOf(file), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handleOf(file));
    return noFile;
  }
  return file;
}

// The folder that holds `path` (a \\?\ path), flushed, so that a rename in it is on the disk
// itself: without it a power loss soon after can bring back the old name's content. Under
// Wine FlushFileBuffers on a folder handle is fsync(2) of the folder.
void flushFolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return;
  const std::wstring folder = path.substr(0, slash);
  HANDLE h = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(h);
  CloseHandle(h);
}

// The renamed file itself flushed too: some file systems journal a rename with the file's
// own metadata.
void flushFileAt(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(h);
  CloseHandle(h);
}

// Two ACLs grant the same when they hold the same entries in the same order.
bool sameAcl(const ACL* a, const ACL* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->AclSize == b->AclSize && a->AceCount == b->AceCount &&
         std::memcmp(a, b, a->AclSize) == 0;
}

struct Security {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  ~Security() {
    if (descriptor != nullptr) LocalFree(descriptor);
  }
  bool read(DWORD status) {
    DWORD revision = 0;
    return status == ERROR_SUCCESS && owner != nullptr &&
           GetSecurityDescriptorControl(descriptor, &control, &revision);
  }
};

constexpr SECURITY_INFORMATION ownerAndDacl =
    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

bool readSecurity(HANDLE file, Security& s) {
  return s.read(GetSecurityInfo(file, SE_FILE_OBJECT, ownerAndDacl, &s.owner, nullptr, &s.dacl,
                                nullptr, &s.descriptor));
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

FileHandle openFileToRead(const char* path) { return openRegular(path, GENERIC_READ); }

FileHandle openFileToUpdate(const char* path) {
  // Reading the attributes is needed for the link count and the file's kind; it takes no
  // share.
  return openRegular(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES);
}

FileHandle openFileToRemove(const char* path) { return openRegular(path, GENERIC_READ | DELETE); }

bool isFileAtOwnName(FileHandle file, const char* path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handleOf(file), &info) || info.nNumberOfLinks != 1 ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  const std::wstring named = longPath(path);
  const std::size_t slash = named.find_last_of(L'\\');
  if (named.empty() || slash == std::wstring::npos) return false;
  // The name itself: an open follows a link at it, so the handle alone cannot tell.
  const DWORD attributes = GetFileAttributesW(named.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return false;
  // The file lies where its folder lies, under its own name: a link followed (Wine does not
  // mark a Unix link as a reparse point) shows as a file elsewhere. The folder's own path
  // is resolved too, so that a game folder reached through a link still matches.
  HANDLE folder = CreateFileW(named.substr(0, slash).c_str(), FILE_READ_ATTRIBUTES, shareAll,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  std::wstring expected = finalPathOf(folder);
  CloseHandle(folder);
  if (expected.empty()) return false;
  if (expected.back() == L'\\') expected.pop_back();
  expected += named.substr(slash);
  const std::wstring actual = finalPathOf(handleOf(file));
  return !actual.empty() &&
         CompareStringOrdinal(expected.c_str(), -1, actual.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool deleteOpenFile(FileHandle file) {
  // Through the handle: the file it is open on goes, whatever its name leads to by now.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  const bool deleted = SetFileInformationByHandle(handleOf(file), FileDispositionInfo, &disposition,
                                                  sizeof disposition) != 0;
  closeFile(file);
  return deleted;
}

FileHandle createNewFile(const char* path) {
  // The new file's owner may read and change its permissions (giveIdentityOf).
  return open(path, GENERIC_WRITE | READ_CONTROL | WRITE_DAC, CREATE_NEW);
}

std::int64_t fileSizeOf(FileHandle file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handleOf(file), &size)) return -1;
  return size.QuadPart;
}

bool renamesInOneStep(FileHandle file) {
  wchar_t name[MAX_PATH + 1] = L"";
  if (!GetVolumeInformationByHandleW(handleOf(file), nullptr, 0, nullptr, nullptr, nullptr, name,
                                     MAX_PATH + 1))
    return true;
  return lstrcmpiW(name, L"FAT") != 0 && lstrcmpiW(name, L"FAT32") != 0 &&
         lstrcmpiW(name, L"exFAT") != 0;
}

bool giveIdentityOf(const char* modelPath, FileHandle file) {
  const std::wstring model = longPath(modelPath);
  if (model.empty()) return false;
  Security old, made;
  if (!old.read(GetNamedSecurityInfoW(model.c_str(), SE_FILE_OBJECT, ownerAndDacl, &old.owner,
                                      nullptr, &old.dacl, nullptr, &old.descriptor)) ||
      !readSecurity(handleOf(file), made))
    return false;
  // Only the privileged may give a file to someone else: another player's file in a shared
  // folder stays theirs by being written in place.
  if (!EqualSid(old.owner, made.owner)) return false;
  if (sameAcl(old.dacl, made.dacl)) return true;
  const SECURITY_INFORMATION how =
      DACL_SECURITY_INFORMATION |
      ((old.control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                              : UNPROTECTED_DACL_SECURITY_INFORMATION);
  if (SetSecurityInfo(handleOf(file), SE_FILE_OBJECT, how, nullptr, nullptr, old.dacl, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // What was set is read back: a descriptor that the file system maps to something else
  // (Wine keeps only Unix modes, and maps them back) has not carried over.
  Security set;
  return readSecurity(handleOf(file), set) && sameAcl(old.dacl, set.dacl);
}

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
  if (!MoveFileExW(replacement.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return false;
  flushFolderOf(target);
  flushFileAt(target);
  return true;
}

bool moveToFreeName(const char* fromPath, const char* toPath) {
  const std::wstring from = longPath(fromPath), to = longPath(toPath);
  if (from.empty() || to.empty()) return false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails when anything is at `to`.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
  flushFolderOf(to);
  flushFileAt(to);
  return true;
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
