// Reading a program file's headers: the DOS stub's pointer to the PE header, the machine,
// the DLL flag and the sections' extent; and its version resource.
#include "plugin/install_names.h"
#include "checker/image_facts.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "interface/wide_text.h"

namespace {

constexpr std::uint16_t machineAmd64 = 0x8664;
constexpr std::uint16_t machineI386 = 0x014C;
constexpr std::uint16_t fileIsDll = 0x2000;
// Enough for the headers and every section header of any program the loader would take.
constexpr DWORD headerBytes = 64 * 1024;

// Little-endian: bytes 64 86 give 0x8664. Nothing is bounds-checked here, so the caller must know
// that at + 1 lies inside the buffer.
std::uint16_t word16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t word32(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(word16(b, at)) | static_cast<std::uint32_t>(word16(b, at + 2))
                                                         << 16;
}

}  // namespace

// Narrows the answer step by step: each early return hands back the kind set so far, starting from
// the default, unreadable. Only headers are read; the sections' extent is compared with the file
// size, not loaded.
ImageFacts imageFactsOf(const std::string& path) {
  ImageFacts facts;
  // Sharing read, write and delete lets the open succeed beside other programs that hold the file
  // open, as long as they share reading.
  const HANDLE file = CreateFileW(wideOf(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return facts;
  LARGE_INTEGER size{};
  std::vector<unsigned char> head(headerBytes);
  DWORD got = 0;
  const bool read =
      GetFileSizeEx(file, &size) && ReadFile(file, head.data(), headerBytes, &got, nullptr);
  CloseHandle(file);
  if (!read) return facts;
  // A file shorter than the buffer reads fewer bytes without failing. Cutting the buffer to that
  // count makes head.size() the limit for every check below.
  head.resize(got);
  facts.size = static_cast<std::uint64_t>(size.QuadPart);
  if (facts.size == 0) return facts.kind = ImageKind::empty, facts;
  facts.kind = ImageKind::notProgram;
  // The DOS header takes 0x40 bytes and ends with the four-byte PE offset at 0x3C, so this test
  // also covers the next read.
  if (head.size() < 0x40 || head[0] != 'M' || head[1] != 'Z') return facts;
  const std::size_t pe = word32(head, 0x3C);
  // A stub whose PE header lies past what was read is a program cut short, or none.
  if (pe + 24 > head.size())
    return facts.kind = pe + 24 > facts.size ? ImageKind::truncated : ImageKind::notProgram, facts;
  // The 24 bytes already checked are the four-byte signature and the 20-byte file header, which
  // covers the fixed reads up to pe + 22.
  if (std::memcmp(&head[pe], "PE\0\0", 4) != 0) return facts;
  const std::uint16_t machine = word16(head, pe + 4);
  const std::size_t sections = word16(head, pe + 6);
  const std::size_t optionalSize = word16(head, pe + 20);
  const std::uint16_t characteristics = word16(head, pe + 22);
  // The section table follows the optional header, whose size varies: with pe at 128 and 240
  // optional bytes it starts at 128 + 24 + 240 = 392.
  const std::size_t table = pe + 24 + optionalSize;
  if (table + sections * 40 > head.size())
    return facts.kind = ImageKind::truncated, facts.needed = table + sections * 40, facts;
  for (std::size_t s = 0; s < sections; ++s) {
    const std::size_t header = table + s * 40;
    // File offset plus raw size, added in 64 bits because two 32-bit values can wrap. An offset of
    // 1024 and a size of 512 end at 1536.
    const std::uint64_t end =
        static_cast<std::uint64_t>(word32(head, header + 20)) + word32(head, header + 16);
    // Keeps the furthest end, so the sections need not be in file order.
    if (end > facts.needed) facts.needed = end;
  }
  if (facts.needed > facts.size) return facts.kind = ImageKind::truncated, facts;
  // The extent fits, and needed has a meaning only for a truncated file.
  facts.needed = 0;
  if (machine == machineI386) return facts.kind = ImageKind::bits32, facts;
  if (machine != machineAmd64) return facts;
  facts.kind = (characteristics & fileIsDll) != 0 ? ImageKind::dll64 : ImageKind::notDll;
  return facts;
}

std::string imageDescription(const ImageFacts& facts) {
  const std::string bytes = std::to_string(facts.size) + (facts.size == 1 ? " byte" : " bytes");
  switch (facts.kind) {
    case ImageKind::unreadable:
      return "a file this program cannot read";
    case ImageKind::empty:
      return "empty (0 bytes)";
    case ImageKind::notProgram:
      return "no program at all (" + bytes +
             " that do not begin as a Windows program does: a web page, a text or an archive saved "
             "under its name)";
    case ImageKind::truncated:
      return "a program cut short (" + std::to_string(facts.size) + " of the " +
             std::to_string(facts.needed) + " bytes it needs: an interrupted download or copy)";
    case ImageKind::bits32:
      return "a 32-bit program, which the 64-bit game cannot load";
    case ImageKind::notDll:
      return "a 64-bit program, but no DLL";
    case ImageKind::dll64:
      return "a 64-bit DLL";
  }
  return std::string();
}

bool isOurPlugin(const std::string& path) {
  // Settles missing, broken and 32-bit files before any version call is made.
  if (imageFactsOf(path).kind != ImageKind::dll64) return false;
  const std::wstring wide = wideOf(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, info.data())) return false;
  void* value = nullptr;
  UINT length = 0;
  // On success value points into info, which must therefore outlive the comparison. Only the
  // string table named in this path is searched; a name stored under another language or code page
  // is not found.
  if (!VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\InternalName", &value, &length) ||
      value == nullptr)
    return false;
  // The view ends at the first null character, and the match is exact, case included. The empty
  // wide literal joins with the macro's text to make the whole literal wide.
  return std::wstring_view(static_cast<const wchar_t*>(value)) == L"" INSTALL_STEM;
}
