// What a folder of the install holds, by name, through the wide Win32 calls, so that names
// outside the ANSI code page are listed too. Names are UTF-8 and sorted; a folder that is not
// there holds nothing.
#pragma once

#include <string>
#include <vector>

enum class Entries { files, folders };

// The names of the files, or of the folders, in `folder` ("" for the working folder).
std::vector<std::string> namesIn(const std::string& folder, Entries which);

// `folder` joined with `name` by a backslash ("" joins to `name` alone).
std::string joined(const std::string& folder, const std::string& name);

// Case-insensitive comparisons over ASCII letters, as Windows compares file names here.
bool sameName(std::string_view a, std::string_view b);
bool startsWithName(std::string_view text, std::string_view start);
bool endsWithName(std::string_view text, std::string_view end);
bool containsName(std::string_view text, std::string_view word);
