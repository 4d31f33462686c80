// The rules by which Windows' profile reader (GetPrivateProfileIntA) reads one integer from
// an INI file, in portable code: the native build's GetPrivateProfileIntA is this, and the
// Windows differential holds it to the real reader under Wine, row by row and on thousands
// of generated files.
#pragma once

#include <string_view>

namespace sim {

// The value of `key` in the first section named `section` (names compared without regard to
// ASCII case) of the INI text `bytes`, read as Windows reads it, or `defaultValue` when there
// is no such key or its value is empty. `bytes` may start with a UTF-8 or UTF-16 byte-order
// mark.
unsigned profileIntFromText(std::string_view bytes, std::string_view section, std::string_view key,
                            int defaultValue);

// The same for the file at `path`; `defaultValue` when it cannot be read (missing, a folder).
unsigned profileIntFromFile(const char* path, std::string_view section, std::string_view key,
                            int defaultValue);

}  // namespace sim
