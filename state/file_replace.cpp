// The state file's atomic replace: temporary file, flush, rename, and the in-place fallback.
#include "state/file_replace.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform_api.h"

bool (*replaceStepFails)(ReplaceStep step) = nullptr;

namespace {

bool stepFails(ReplaceStep step) { return replaceStepFails != nullptr && replaceStepFails(step); }

bool writeAll(std::FILE* file, std::string_view content) {
  if (stepFails(ReplaceStep::writeTemporary)) {
    std::fwrite(content.data(), 1, content.size() / 2, file);
    return false;
  }
  return std::fwrite(content.data(), 1, content.size(), file) == content.size();
}

// The fallback where no rename is possible: the old, non-atomic rewrite.
bool rewriteInPlace(const char* path, std::string_view content) {
  if (stepFails(ReplaceStep::rewriteInPlace)) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
  return true;
}

void removeQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

bool canOpenForWriting(const char* path) {
  // "r+" needs write access but neither empties nor creates the file. A rename would replace
  // even a read-only file on some platforms, so the target's own permission is asked first.
  std::FILE* file = std::fopen(path, "r+b");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool replaceFileContent(const char* path, std::string_view content) {
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* file = stepFails(ReplaceStep::createTemporary) ? nullptr
                                                            : std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return rewriteInPlace(path, content);

  bool written = writeAll(file, content) && std::fflush(file) == 0 &&
                 !stepFails(ReplaceStep::flushTemporary) && flushFileToDisk(file);
  written = std::fclose(file) == 0 && written;
  if (!written) {
    // A full disk or a failed flush: the target keeps its old content.
    removeQuietly(temporary);
    return true;
  }

  std::error_code error;
  if (stepFails(ReplaceStep::replaceTarget))
    error = std::make_error_code(std::errc::permission_denied);
  else
    std::filesystem::rename(temporary, path, error);
  if (error) {
    removeQuietly(temporary);
    return rewriteInPlace(path, content);
  }
  flushDirectoryOf(path);
  return true;
}
