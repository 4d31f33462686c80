// What a program file is, read from its bytes, not its name: the loader loads a 64-bit
// Windows DLL and nothing else, and skips any other .asi without a word (error 193), and a
// broken loader DLL keeps the game from starting or is passed over for Windows' own.
#pragma once

#include <cstdint>
#include <string>

enum class ImageKind {
  unreadable,  // cannot be opened or read
  empty,       // no bytes at all
  notProgram,  // does not begin as a Windows program does (a web page, text, an archive)
  truncated,   // a program cut short: its sections reach past the file's end
  bits32,      // a 32-bit program, which a 64-bit game cannot load
  notDll,      // a 64-bit program, but no DLL
  dll64,       // a 64-bit DLL: what the loader loads
};

struct ImageFacts {
  ImageKind kind = ImageKind::unreadable;
  std::uint64_t size = 0;    // the file's bytes
  std::uint64_t needed = 0;  // a truncated file: the bytes its sections need
};

// The facts of the file at `path` (UTF-8, relative to the working folder).
ImageFacts imageFactsOf(const std::string& path);

// What the file is, for a verdict: "empty (0 bytes)", "cut short (4096 of 42496 bytes)", ...
std::string imageDescription(const ImageFacts& facts);

// Whether the file is our plug-in, by its version resource (its internal name), whatever the
// file is called.
bool isOurPlugin(const std::string& path);
