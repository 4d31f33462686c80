// What the install checker can see of the state file's next rewrite, found by looking and
// never by changing: the facts the writer's own rule (routeFor) decides its way by, and the
// cause behind each fact that stands in the way, for telling the player what to fix.
#pragma once

#include <string_view>

#include "plugin/state/file_update.h"

enum class WriteObstacle {
  none,
  readOnlyFile,        // the file's Read-only box is ticked, or no access
  readOnlyMedium,      // the drive itself takes no writes
  heldLocked,          // another program holds the file without letting others write
  heldOpen,            // another program has the file open: it cannot be replaced, only rewritten
  hardLinked,          // the file has other names: it is only ever rewritten in place
  refusesNewFiles,     // the folder takes no new file
  noRoom,              // the disk has no room, or no file entries left, for a new file
  staleTemporary,      // a leftover of the writer's own at the temporary name, which cannot be
                       // deleted
  notOursAtTemporary,  // something not the writer's at the temporary name (a link, a folder, a
                       // device, a file with other names): left alone
  noRoomToGrow,        // the disk has no room for the file to grow in place
  anotherOwner,        // another user owns the file: a new file in its place would be ours
  permissionsDiffer,   // its permissions do not carry over to a new file (under Wine: any but
                       // what a new file gets)
};

struct WriteForecast {
  UpdateFacts facts;
  WriteObstacle notWritable;  // why the file cannot be opened for writing
  WriteObstacle temporary;    // why no temporary file can take the content
  WriteObstacle inPlace;      // why the content cannot go in place with one write
  bool symbolicLink;          // the name is a link; the file it points to is written
  bool noFreeSpace;           // the disk reports no free space: a drive that copies on write
                              // (btrfs) may refuse even a change in place, and some drives
                              // that say so still take a small new file
  const char* atTemporary;    // what is at the temporary name when it is not the writer's
};

// Looks at the state file `path` and its folder for a rewrite from `old` to `next`. Opens the
// file for writing and closes it; opens what is at the temporary name without following it
// anywhere for a write; makes and deletes one probe file under a name of the checker's own,
// which nothing else uses, and gives the folder back its modification time after.
WriteForecast forecastWrite(const char* path, std::string_view old, std::string_view next);

// What sits at the writer's temporary name, as the writer will treat it (nothing, a leftover
// of its own, or something it leaves alone), with `what` naming the last in a player's words.
struct AtTemporary {
  TemporaryName state;
  const char* what;
};
AtTemporary lookAtTemporary(const char* temporary);

// What sits at `path` when it is no plain file: "a folder", "a device", "a pipe (FIFO)", "a
// link that leads to nothing (or to itself)"; null for a file, or for nothing at all.
const char* nonFileAt(const char* path);
