// The fuzz targets' script-hook stand-in: scriptWait calls yieldHook, which may throw to end
// a read that would otherwise retry for ever.
#pragma once

namespace fuzz {
extern void (*yieldHook)();
}
