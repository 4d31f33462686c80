// The state file's next rewrite as the checker foresees it, with Win32 calls of its own on the
// paths the writer's Win32 layer makes: what the writer would find by trying, found here
// without changing any file.
#include "checker/write_facts.h"

#include <windows.h>

#include <aclapi.h>

#include <string>

#include "plugin/platform/platform_files.h"
#include "plugin/platform/win32/long_path.h"
#include "plugin/platform/win32/wide_text.h"
#include "plugin/state/file_update.h"

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether another program has the file open at all: an open that shares nothing fails then.
bool heldByAnother(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Bytes the disk under `folder` can still give, and the size of its allocation unit (Wine
// answers for the Unix mount the folder is on; Windows takes the cluster size of a root).
void roomOn(const std::wstring& folder, ULONGLONG& free, ULONGLONG& cluster) {
  ULARGE_INTEGER available{}, total{}, totalFree{};
  free = GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &totalFree) ? available.QuadPart
                                                                             : ~0ULL;
  cluster = 4096;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  wchar_t root[MAX_PATH];
  const bool known =
      GetDiskFreeSpaceW(folder.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                        &clusters) ||
      (GetVolumePathNameW(folder.c_str(), root, MAX_PATH) &&
       GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters));
  if (known && sectorsPerCluster * bytesPerSector != 0)
    cluster = ULONGLONG(sectorsPerCluster) * bytesPerSector;
}

ULONGLONG roundUp(ULONGLONG size, ULONGLONG unit) { return (size + unit - 1) / unit * unit; }

// What the writer's new file would meet in taking `target`'s owner and permissions: the
// writer's own call, tried on the probe as the writer tries it on its temporary file; when it
// refuses, whether for another owner, which the advice names apart.
WriteObstacle identityOnProbe(HANDLE probe, const std::wstring& target) {
  if (giveIdentityOf(utf8Of(target).c_str(), reinterpret_cast<FileHandle>(probe)))
    return WriteObstacle::none;
  PSID owner = nullptr, probeOwner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr, probeDescriptor = nullptr;
  const bool ownersKnown =
      GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                            nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS &&
      GetSecurityInfo(probe, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &probeOwner, nullptr,
                      nullptr, nullptr, &probeDescriptor) == ERROR_SUCCESS;
  const bool another =
      ownersKnown && owner != nullptr && probeOwner != nullptr && !EqualSid(owner, probeOwner);
  if (descriptor != nullptr) LocalFree(descriptor);
  if (probeDescriptor != nullptr) LocalFree(probeDescriptor);
  return another ? WriteObstacle::anotherOwner : WriteObstacle::permissionsDiffer;
}

// Whether a new file can be made in `folder`: a probe under the checker's own name, deleted
// as it is closed. The error when it cannot; `identity` what the writer's new file would meet
// in taking `target`'s owner and permissions.
DWORD probeNewFile(const std::wstring& folder, const std::wstring& target,
                   WriteObstacle& identity) {
  const std::wstring probe =
      folder + L"Quorvantellisade-check-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
  HANDLE h =
      CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  identity = identityOnProbe(h, target);
  CloseHandle(h);
  return ERROR_SUCCESS;
}

// The folder's modification time, which the probe moves: read before, put back after.
struct FolderTime {
  HANDLE folder;
  FILETIME written{};
  bool known = false;
  explicit FolderTime(const std::wstring& path)
      : folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, shareAll,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {
    known = folder != INVALID_HANDLE_VALUE && GetFileTime(folder, nullptr, nullptr, &written);
  }
  ~FolderTime() {
    if (known) SetFileTime(folder, nullptr, nullptr, &written);
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  }
};

bool twoStepRenameOn(HANDLE file) {
  wchar_t name[MAX_PATH + 1] = L"";
  if (!GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr, name,
                                     MAX_PATH + 1))
    return false;
  return lstrcmpiW(name, L"FAT") == 0 || lstrcmpiW(name, L"FAT32") == 0 ||
         lstrcmpiW(name, L"exFAT") == 0;
}

// Whether what lies at the temporary name keeps the writer from it: something not its own,
// which it leaves alone (`what` names it), or a leftover of its own that cannot be deleted.
// A leftover opened with the right to delete it; a read-only one still refuses the delete.
WriteObstacle temporaryInTheWay(const std::wstring& temporary, const char*& what) {
  const AtTemporary at = lookAtTemporary(utf8Of(temporary).c_str());
  what = at.what;
  if (at.state == TemporaryName::notOurs) return WriteObstacle::notOursAtTemporary;
  const DWORD attributes = GetFileAttributesW(temporary.c_str());
  if (at.state == TemporaryName::leftover && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return WriteObstacle::staleTemporary;
  return WriteObstacle::none;
}

}  // namespace

WriteForecast forecastWrite(const char* path, std::string_view old, std::string_view next) {
  WriteForecast f{{false, oneByteChange(old, next).has_value(), false, false, false},
                  WriteObstacle::none,
                  WriteObstacle::none,
                  WriteObstacle::none,
                  false,
                  false,
                  nullptr};
  const std::wstring named = longPath(path);
  HANDLE file = CreateFileW(named.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, shareAll, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    f.notWritable = error == ERROR_WRITE_PROTECT       ? WriteObstacle::readOnlyMedium
                    : error == ERROR_SHARING_VIOLATION ? WriteObstacle::heldLocked
                                                       : WriteObstacle::readOnlyFile;
    return f;
  }
  f.facts.writable = true;
  BY_HANDLE_FILE_INFORMATION info{};
  f.facts.hardLinked = GetFileInformationByHandle(file, &info) && info.nNumberOfLinks > 1;
  f.facts.twoStepRename = twoStepRenameOn(file);
  std::wstring target = finalPathOf(file);
  CloseHandle(file);
  if (target.empty()) target = named;
  f.symbolicLink = (GetFileAttributesW(named.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                   CompareStringOrdinal(target.c_str(), -1, named.c_str(), -1, TRUE) != CSTR_EQUAL;

  const std::wstring folder = folderOf(target);
  ULONGLONG free = 0, cluster = 0;
  roomOn(folder, free, cluster);
  f.noFreeSpace = free < cluster;
  f.facts.fitsInPlace = next.size() <= roundUp(old.size(), cluster) ||
                        free >= roundUp(next.size() - old.size(), cluster);
  f.inPlace = f.facts.fitsInPlace ? WriteObstacle::none : WriteObstacle::noRoomToGrow;

  const FolderTime keptTime(folder);
  WriteObstacle identity = WriteObstacle::none;
  if (f.facts.hardLinked)
    f.temporary = WriteObstacle::hardLinked;
  else if (heldByAnother(target))
    f.temporary = WriteObstacle::heldOpen;
  else if (const DWORD error = probeNewFile(folder, target, identity); error != ERROR_SUCCESS)
    f.temporary = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                      ? WriteObstacle::noRoom
                  : error == ERROR_WRITE_PROTECT ? WriteObstacle::readOnlyMedium
                                                 : WriteObstacle::refusesNewFiles;
  else if (const WriteObstacle atTemporary = temporaryInTheWay(target + L".tmp", f.atTemporary);
           atTemporary != WriteObstacle::none)
    f.temporary = atTemporary;
  else if (free < roundUp(next.size(), cluster))
    f.temporary = WriteObstacle::noRoom;
  else if (identity != WriteObstacle::none)
    f.temporary = identity;
  f.facts.temporaryWorks = f.temporary == WriteObstacle::none;
  return f;
}

AtTemporary lookAtTemporary(const char* temporary) {
  if (const char* thing = nonFileAt(temporary)) return {TemporaryName::notOurs, thing};
  const TemporaryName state = temporaryNameState(temporary);
  return {state, state == TemporaryName::notOurs
                     ? "a link to a file elsewhere, or a file with other names"
                     : nullptr};
}

const char* nonFileAt(const char* path) {
  const std::wstring named = longPath(path);
  if (named.empty()) return nullptr;
  // A device or a pipe opens (under Wine a link to /dev/zero or a FIFO does too) and says
  // what it is.
  HANDLE h = CreateFileW(named.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    if (type == FILE_TYPE_CHAR) return "a device";
    if (type == FILE_TYPE_PIPE) return "a pipe (FIFO)";
    if (type != FILE_TYPE_DISK) return "something other than a file";
  }
  const DWORD attributes = GetFileAttributesW(named.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "a folder" : nullptr;
  if (h != INVALID_HANDLE_VALUE) return nullptr;
  // Listed in its folder but not to be followed: a link to nothing, or a loop.
  WIN32_FIND_DATAW found;
  HANDLE listed = FindFirstFileW(named.c_str(), &found);
  if (listed == INVALID_HANDLE_VALUE) return nullptr;
  FindClose(listed);
  return "a link that leads to nothing (or to itself)";
}
