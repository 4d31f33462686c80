// The Win32 layer's forms of a path, shared with the install checker so that both name the
// state file and its folder exactly as the writer does.
#pragma once

#include <windows.h>

#include <string>

// The wide form of a UTF-8 path as the file calls take it: a full path in the \\?\ form, which
// the file system takes at any length. Empty when it cannot be made.
std::wstring longPath(const char* path);

// The full path of the file that `file` is open on, every link on the way followed (under
// Wine the Unix ones too). Empty when the platform cannot tell.
std::wstring finalPathOf(HANDLE file);
