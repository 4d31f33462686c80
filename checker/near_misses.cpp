// Near misses by name, looked for when a file of the install is missing.
#include "checker/near_misses.h"

#include "checker/folder_listing.h"
#include "plugin/platform/platform_files.h"

// Tries three places one step off, in order: the right folder with .txt added, the game folder
// under the right name, then the game folder with .txt added; the first that exists wins, and the
// caller must already know that the proper path is missing, as it is not tested here.
std::optional<NearMiss> nearMissOf(const char* folder, const char* name) {
  const std::string inFolder = joined(folder, name);
  const std::string withTxt = inFolder + ".txt";
  if (fileExists(withTxt.c_str()))
    return NearMiss{withTxt, std::string("rename it to ") + name +
                                 " (File Explorer may hide the .txt: in its View menu, turn on "
                                 "file name extensions)"};
  if (fileExists(name))
    return NearMiss{name, std::string("move it into the ") + folder + " folder"};
  const std::string rootTxt = std::string(name) + ".txt";
  if (fileExists(rootTxt.c_str()))
    return NearMiss{rootTxt,
                    std::string("move it into the ") + folder + " folder and rename it to " + name};
  return std::nullopt;
}
