// The unit tests play in the holster world from their start, as the holster plug-in's
// scenarios do.
#include "tests/holster_world/holster_world.h"

namespace {
const bool inUse = (sim::useWorld(&sim::holsterWorld()), true);
}
