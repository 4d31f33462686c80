// A file of the install found under a name one step off the one the plug-in opens: in the
// game folder itself instead of the Quorvantellisade folder, or with ".txt" added (as Notepad
// saves, and as File Explorer hides).
#pragma once

#include <optional>
#include <string>

struct NearMiss {
  std::string found;   // the path it is at, as the player sees it
  std::string advice;  // how to make it the file the plug-in opens
};

// The first near miss of `folder`\`name`, when `folder`\`name` itself is missing.
std::optional<NearMiss> nearMissOf(const char* folder, const char* name);
