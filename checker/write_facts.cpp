// The state file's next rewrite as the checker foresees it, with Win32 calls of its own on the
// paths the writer's Win32 layer makes: what the writer would find by trying, found here
// without changing any file.
#include "plugin/install_names.h"
#include "checker/write_facts.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "plugin/platform/platform_files.h"
#include "plugin/platform/win32/long_path.h"
#include "interface/wide_text.h"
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
      folder + L"" INSTALL_STEM "-check-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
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

// Under Wine, whether the Unix mount that holds `path` is read-only: Wine answers a write to
// it as access denied, and says nothing of it in the volume's flags, so the system's own
// table of mounts (/proc/self/mounts, as Z:\proc\self\mounts) is read: the longest mount
// point the path lies under, and whether its options begin with "ro".
bool onReadOnlyUnixMount(const std::wstring& path) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (unixName == nullptr) return false;  // not Wine
  char* named = unixName(path.c_str());
  if (named == nullptr) return false;
  const std::string unix(named);
  HeapFree(GetProcessHeap(), 0, named);
  const HANDLE table = CreateFileW(L"Z:\\proc\\self\\mounts", GENERIC_READ, FILE_SHARE_READ,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (table == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(table, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(table);
  std::size_t longest = 0;
  bool readOnly = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // device mount-point type options ...; a space in a mount point is written \040.
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    const std::size_t third = second == std::string::npos ? second : line.find(' ', second + 1);
    if (third == std::string::npos) continue;
    std::string point;
    for (std::size_t c = first + 1; c < second; ++c) {
      const bool space = line.compare(c, 4, "\\040") == 0;
      point += space ? ' ' : line[c];
      if (space) c += 3;
    }
    const bool under = unix.compare(0, point.size(), point) == 0 &&
                       (point == "/" || unix.size() == point.size() || unix[point.size()] == '/');
    if (!under || point.size() < longest) continue;
    longest = point.size();
    const std::string options = line.substr(third + 1, line.find(' ', third + 1) - third - 1);
    readOnly = options == "ro" || options.rfind("ro,", 0) == 0;
  }
  return readOnly;
}

// Whether the drive that holds `path` takes no writes at all.
bool onReadOnlyDrive(const std::wstring& path) {
  wchar_t root[MAX_PATH * 4];
  DWORD flags = 0;
  if (GetVolumePathNameW(path.c_str(), root, static_cast<DWORD>(std::size(root))) &&
      GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
      (flags & FILE_READ_ONLY_VOLUME) != 0)
    return true;
  return onReadOnlyUnixMount(path);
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
    // A drive mounted read-only refuses the open as access denied, not as write-protected,
    // on some systems (Wine's among them): the drive itself says what it is.
    f.notWritable = error == ERROR_WRITE_PROTECT || onReadOnlyDrive(named)
                        ? WriteObstacle::readOnlyMedium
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
