// Replacing a small file's whole content so that a crash, a kill or a full disk at any moment
// leaves either the old content or the new, never an empty or half-written file.
#pragma once

#include <string_view>

// The steps of a replacing write, for tests that make one of them fail.
enum class ReplaceStep {
  createTemporary,  // the temporary file beside the target cannot be created
  writeTemporary,   // only part of the content reaches the temporary file
  flushTemporary,   // the temporary file cannot be flushed to disk
  replaceTarget,    // the platform refuses to put the temporary file in place
  rewriteInPlace,   // the target cannot be opened to be rewritten where it is
};

// Test hook, null in the plug-in: when set, asked before each step; true makes it fail.
extern bool (*replaceStepFails)(ReplaceStep step);

// True when `path` can be opened for writing; it is neither emptied nor created.
bool canOpenForWriting(const char* path);

// Writes `content` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. Where the platform refuses the rename (another program holds the file open without
// delete sharing) or no temporary file can be made, rewrites `path` in place instead. Never
// leaves the temporary file behind. A write that fails part-way (a full disk) leaves `path`
// as it was. False only when the in-place rewrite could not open `path` for writing.
bool replaceFileContent(const char* path, std::string_view content);
