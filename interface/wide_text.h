// UTF-8 and UTF-16 text for the Win32 calls, and a module's file name: the portable code names
// files in UTF-8, Windows' wide calls in UTF-16, so a name the ANSI code page cannot spell
// passes whole.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text; empty when it is not UTF-8.
inline std::wstring wideOf(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
  return wide;
}

// The UTF-8 form of UTF-16 text; empty when it cannot be made.
inline std::string utf8Of(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// The full path of a loaded module's file (the program's for null), at any length.
inline std::wstring moduleFileName(HMODULE module) {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// The folder part of a path, with its last backslash.
inline std::wstring folderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}
