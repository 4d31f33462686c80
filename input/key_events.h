// The latest keyboard message of every key, stamped with its arrival time, and the test for a
// release within the last 100 ms. The host may deliver messages on another thread than the
// script's: each entry's stamp and release flag share one atomic word, so the test never sees
// half a message, and its clear never wipes out a message that arrived after it looked.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/script_hook.h"

// Key codes 0 to 254 are tracked (255, not 256).
inline constexpr std::uint32_t keyTableSize = 255;

// A release counts for this many milliseconds after it arrives.
inline constexpr std::uint32_t keyReleaseWindowMs = 100;

// The last message of one key. `stampAndReleased` packs the GetTickCount stamp (low half) and
// the released flag as the host passed it (high half); the Alt and held-before flags are kept
// beside it but never read. All zero means there is no release to report.
struct KeyEvent {
  std::atomic<std::uint64_t> stampAndReleased;
  std::atomic<std::uint32_t> altHeld;
  std::atomic<std::uint32_t> heldBefore;
};

// Zero at load; indexed directly by key code.
extern KeyEvent KeyEventTable[keyTableSize];

// The host's keyboard callback: records the message of `key` with the time it arrived.
// Messages of key codes 255 and above are ignored.
void recordKeyEvent(DWORD key, WORD repeats, BYTE scanCode, BOOL isExtended, BOOL isWithAlt,
                    BOOL wasDownBefore, BOOL isUpNow);

// The rest of keyReleasedRecently, once `seen`, the entry's word, holds a release.
bool releaseStillRecent(KeyEvent& entry, std::uint64_t seen, bool consume);

// True when the last message of `key` is a release that arrived less than 100 ms ago. With
// `consume`, a true answer clears the entry so the same release answers only once. Asked every
// frame, and nearly every frame there is no release: that answer is inline and reads no clock.
inline bool keyReleasedRecently(std::uint32_t key, bool consume) {
  if (key >= keyTableSize) return false;
  KeyEvent& entry = KeyEventTable[key];
  const std::uint64_t seen = entry.stampAndReleased.load(std::memory_order_acquire);
  if ((seen >> 32) == 0) return false;  // the released flag
  return releaseStillRecent(entry, seen, consume);
}
