// The scenario language's names of the file calls, shared by both builds of the sim.
#include <iterator>

#include "sim/file_faults.h"

namespace sim {

namespace {
const char* const callNames[] = {"open-read", "open-update", "create", "read",    "write",
                                 "set-size",  "flush",       "close",  "replace", "delete"};
static_assert(std::size(callNames) == static_cast<std::size_t>(FileCall::count));
}  // namespace

const char* fileCallName(FileCall call) { return callNames[static_cast<int>(call)]; }

bool fileCallNamed(const std::string& name, FileCall& call) {
  for (int i = 0; i < static_cast<int>(FileCall::count); ++i) {
    if (name != callNames[i]) continue;
    call = static_cast<FileCall>(i);
    return true;
  }
  return false;
}

}  // namespace sim
