// The latest keyboard message of every key, stamped with its arrival time, and the test for a
// release within the last 100 ms. The host may deliver messages on another thread than the
// script's: each message is one atomic word that identifies it, so the test never sees half a
// message, and its clear never wipes out a message that arrived after it looked, even one with
// the same millisecond stamp.
#pragma once

#include <atomic>
#include <cstdint>

#include "interface/script_hook.h"

// Key codes 0 to 254 are tracked (255, not 256).
inline constexpr std::uint32_t keyTableSize = 255;

// A release counts for this many milliseconds after it arrives.
inline constexpr std::uint32_t keyReleaseWindowMs = 100;

// The last message of one key. `message` is what the test reads: the GetTickCount stamp
// (bits 0 to 31), the message's number among all messages (bits 32 to 62), which tells apart
// two messages of the same stamp, and whether the key went up (bit 63, the sign bit, so the
// per-frame test is one sign test). The flags are kept beside it as the host passed them, and
// never read. All zero: no release to report.
struct KeyEvent {
  std::atomic<std::uint64_t> message;
  std::atomic<std::uint32_t> altHeld;
  std::atomic<std::uint32_t> heldBefore;
  std::atomic<std::uint32_t> released;
};

inline constexpr std::uint64_t messageReleasedBit = std::uint64_t{1} << 63;

// Zero at load; indexed directly by key code.
extern KeyEvent KeyEventTable[keyTableSize];

// The entry the test of `key` reads: its table entry, or for a code the table does not track,
// an entry no message ever reaches, which never holds a release.
KeyEvent& keyEventEntry(std::uint32_t key);

// The host's keyboard callback: records the message of `key` with the time it arrived.
// Messages of key codes 255 and above are ignored.
void recordKeyEvent(DWORD key, WORD repeats, BYTE scanCode, BOOL isExtended, BOOL isWithAlt,
                    BOOL wasDownBefore, BOOL isUpNow);

// The rest of keyReleasedRecently, once `seen`, the entry's word, holds a release.
bool releaseStillRecent(KeyEvent& entry, std::uint64_t seen, bool consume);

// True when the last message in `entry` is a release that arrived less than 100 ms ago. With
// `consume`, a true answer clears the entry so the same release answers only once. Asked every
// frame, and nearly every frame there is no release: that answer is inline and reads no clock.
inline bool entryReleasedRecently(KeyEvent& entry, bool consume) {
  const std::uint64_t seen = entry.message.load(std::memory_order_acquire);
  if ((seen & messageReleasedBit) == 0) return false;
  return releaseStillRecent(entry, seen, consume);
}

// The same for the entry of `key`; false for codes the table does not track.
inline bool keyReleasedRecently(std::uint32_t key, bool consume) {
  if (key >= keyTableSize) return false;
  return entryReleasedRecently(KeyEventTable[key], consume);
}
