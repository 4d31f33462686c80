// Recording keyboard messages and testing for a recent release, without locks.
#include "plugin/input/key_events.h"

#include "plugin/platform/platform_api.h"

KeyEvent KeyEventTable[keyTableSize] = {};

namespace {
// Read by the test of an untracked code; nothing writes it.
KeyEvent untrackedKeyEvent = {};
}  // namespace

KeyEvent& keyEventEntry(std::uint32_t key) {
  return key < keyTableSize ? KeyEventTable[key] : untrackedKeyEvent;
}

namespace {

// Numbers every message; 31 bits wrap after two billion messages, far beyond any look-to-clear
// window.
std::atomic<std::uint32_t> messageCount{0};

std::uint64_t messageWord(std::uint32_t stampMs, bool released) {
  const std::uint32_t number = messageCount.fetch_add(1, std::memory_order_relaxed) + 1;
  return (released ? messageReleasedBit : 0) |
         static_cast<std::uint64_t>(number & 0x7FFFFFFFu) << 32 | stampMs;
}

}  // namespace

void recordKeyEvent(DWORD key, WORD, BYTE, BOOL, BOOL isWithAlt, BOOL wasDownBefore, BOOL isUpNow) {
  if (key >= keyTableSize) return;
  KeyEvent& entry = KeyEventTable[key];
  const std::uint32_t now = GetTickCount();
  entry.altHeld.store(static_cast<std::uint32_t>(isWithAlt), std::memory_order_relaxed);
  entry.heldBefore.store(static_cast<std::uint32_t>(wasDownBefore), std::memory_order_relaxed);
  entry.released.store(static_cast<std::uint32_t>(isUpNow), std::memory_order_relaxed);
  entry.message.store(messageWord(now, isUpNow != 0), std::memory_order_release);
}

bool releaseStillRecent(KeyEvent& entry, std::uint64_t seen, bool consume) {
  const auto stampMs = static_cast<std::uint32_t>(seen);
  // The window end is taken modulo 2^32, as the millisecond counter wraps. The clock is read
  // after the entry, so a release is never stamped later than this reading.
  const std::uint32_t now = GetTickCount();
  const bool recent = now < stampMs + keyReleaseWindowMs;
  if (recent && consume) {
    // Clear only the message that was tested: one that arrived since then stays.
    if (entry.message.compare_exchange_strong(seen, 0, std::memory_order_acq_rel)) {
      entry.altHeld.store(0, std::memory_order_relaxed);
      entry.heldBefore.store(0, std::memory_order_relaxed);
      entry.released.store(0, std::memory_order_relaxed);
    }
  }
  return recent;
}
