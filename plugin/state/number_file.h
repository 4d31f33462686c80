// One integer on a numbered line of a small text file: how the plug-in remembers, across
// restarts, whether the holster set is worn. Lines count from 1. Failures are reported as
// fixed "Error: " lines on the standard error stream and never reach the caller otherwise.
#pragma once

#include <cstdint>

// Returns the number on line `lineNumber` of `path`. Until the file yields one, every failed
// try reports its error, yields one frame with scriptWait(0) and tries again: call it only
// from the script body. The file is never created, and never open while the body yields.
std::int32_t readNumberAtLine(const char* path, std::int32_t lineNumber);

// Replaces line `lineNumber` of `path` with the decimal text of `value`, keeping every other
// line and padding with empty lines. Only an existing, readable and writable file is changed,
// and never created; a crash or a full disk during the change leaves either the old content
// or the new (see plugin/state/file_update.h). Never yields.
void writeNumberAtLine(const char* path, std::int32_t lineNumber, std::int32_t value);
