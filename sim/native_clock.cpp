// The native build's GetTickCount: the simulated millisecond clock.
#include "platform_api.h"
#include "sim/game.h"

DWORD GetTickCount() { return sim::game().tickMs.load(std::memory_order_relaxed); }
