// Folder listings for the install checks.
#include "checker/folder_listing.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "interface/wide_text.h"

namespace {

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters compare exactly and no locale
// plays a part.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> namesIn(const std::string& folder, Entries which) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wideOf(joined(folder, "*")).c_str(), &found);
  // No search was opened here, so there is no handle to close.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const std::string name = utf8Of(found.cFileName);
    // Dot entries carry the directory attribute and would otherwise appear among the folders. The
    // continue still runs the loop's FindNextFileW condition.
    if (name == "." || name == ".." || isFolder != (which == Entries::folders)) continue;
    names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Byte order puts "B.asi" before "a.asi"; loadedAsiFiles takes its order within a folder from
  // this.
  std::sort(names.begin(), names.end());
  return names;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithName(a, b);
}

bool startsWithName(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (lower(text[i]) != lower(start[i])) return false;
  return true;
}

bool endsWithName(std::string_view text, std::string_view end) {
  // The size test must come first: with a longer end the subtraction would wrap and substr would
  // throw.
  return text.size() >= end.size() && startsWithName(text.substr(text.size() - end.size()), end);
}

bool containsName(std::string_view text, std::string_view word) {
  // Adding instead of subtracting keeps a word longer than the text from wrapping the bound; an
  // empty word matches any text.
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at)
    if (startsWithName(text.substr(at), word)) return true;
  return false;
}
