// The file calls of plugin/platform/platform_files.h, one name each: what a bench that plays
// the plug-in names when it fails one, in either build (natively through the POSIX layer's
// seam, under Windows through the plug-in's imports).
#pragma once

enum class FileCall {
  openToRead,
  openToUpdate,
  createNew,
  read,
  write,
  setSize,
  flush,
  close,
  replace,
  remove,
  volume,  // the volume's kind: failing it reports FAT or exFAT, whose rename is two steps
  count,   // not a call: the number of calls above
};
