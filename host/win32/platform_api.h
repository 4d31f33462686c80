// The Windows functions the plug-in calls, for the shipped build: the DLL entry's types,
// GetTickCount, GetPrivateProfileIntA and flushing a file to disk.
#pragma once

#include <windows.h>

#include <cstdio>

#include <io.h>

// Pushes a written file's data to the disk so a replace never exposes a half-written file.
inline bool flushFileToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

// Windows makes a replace durable with the file's own flush; no directory handle is needed.
inline bool flushDirectoryOf(const char*) { return true; }
