// Recording keyboard messages and testing for a recent release, without locks.
#include "input/key_events.h"

#include "platform_api.h"

KeyEvent KeyEventTable[keyTableSize] = {};

namespace {

constexpr std::uint64_t pack(std::uint32_t stampMs, std::uint32_t released) {
  return static_cast<std::uint64_t>(released) << 32 | stampMs;
}

}  // namespace

void recordKeyEvent(DWORD key, WORD, BYTE, BOOL, BOOL isWithAlt, BOOL wasDownBefore,
                    BOOL isUpNow) {
  if (key >= keyTableSize) return;
  KeyEvent& entry = KeyEventTable[key];
  const std::uint32_t now = GetTickCount();
  entry.altHeld.store(static_cast<std::uint32_t>(isWithAlt), std::memory_order_relaxed);
  entry.heldBefore.store(static_cast<std::uint32_t>(wasDownBefore), std::memory_order_relaxed);
  entry.stampAndReleased.store(pack(now, static_cast<std::uint32_t>(isUpNow)),
                               std::memory_order_release);
}

bool releaseStillRecent(KeyEvent& entry, std::uint64_t seen, bool consume) {
  const auto stampMs = static_cast<std::uint32_t>(seen);
  // The window end is taken modulo 2^32, as the millisecond counter wraps. The clock is read
  // after the entry, so a release is never stamped later than this reading.
  const std::uint32_t now = GetTickCount();
  const bool recent = now < stampMs + keyReleaseWindowMs;
  if (recent && consume) {
    // Clear only the message that was tested: one that arrived since then stays.
    if (entry.stampAndReleased.compare_exchange_strong(seen, 0, std::memory_order_acq_rel)) {
      entry.altHeld.store(0, std::memory_order_relaxed);
      entry.heldBefore.store(0, std::memory_order_relaxed);
    }
  }
  return recent;
}
