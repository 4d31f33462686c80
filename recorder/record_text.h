// The records the recorder keeps in memory, and the recording's text lines made from them. A
// record is a head and a payload, 8-byte aligned, copied whole into a half of the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rec {

enum class RecordKind : std::uint16_t {
  moduleName,
  script,
  thread,
  unregisterModule,
  unregisterBody,
  keyboard,
  keyboardOff,
  wait,
  key,
  call,
  global,
  pool,
  baseAddress,
  gameVersion,
};

constexpr std::uint32_t maxKeptSlots = 32;  // argument slots kept of a call (more are counted)
constexpr std::uint32_t maxOutputs = 8;     // pointer arguments whose bytes a call keeps
constexpr std::size_t maxNameBytes = 256;   // a module's file name, with its end
constexpr int maxPoolHandles = 256;         // handles kept of a worldGetAll* answer
constexpr std::size_t maxResultText = 128;  // characters kept of a text result, with its end

struct RecordHead {
  std::uint16_t kind = 0;
  std::uint16_t bytes = 0;    // the whole record's, a multiple of 8
  std::uint16_t module = 0;   // 0: none known
  std::uint16_t context = 0;  // 0: not a script's
};

template <std::size_t PayloadBytes>
struct Record {
  explicit Record(RecordKind kind) { head.kind = static_cast<std::uint16_t>(kind); }
  void setPayloadBytes(std::size_t n) {
    head.bytes = static_cast<std::uint16_t>((sizeof(RecordHead) + n + 7) & ~std::size_t{7});
  }
  RecordHead head;
  alignas(8) unsigned char payload[(PayloadBytes + 7) & ~std::size_t{7}] = {};
};

struct KeyRecord {
  std::uint64_t ms = 0;
  std::uint32_t key = 0;
  std::uint16_t repeats = 0;
  std::uint8_t scanCode = 0;
  std::uint8_t flags = 0;  // 1 extended, 2 Alt, 4 down before, 8 released
};

constexpr std::size_t untypedWindow = 256;  // the bytes looked at behind an untyped pointer

// What the game wrote through one pointer argument: `size` bytes from `offset` past it.
struct OutputBytes {
  std::uint8_t slot = 0, pad = 0;
  std::uint16_t offset = 0, size = 0, pad2 = 0;
  unsigned char bytes[untypedWindow];  // only `size` of them are written, and read
};

struct CallPayload {
  std::uint64_t hash = 0;
  std::uint32_t pushed = 0;
  std::uint8_t resultSlots = 0, outputCount = 0, resultIsText = 0, pad = 0;
  // The arrays are filled only as far as the call used them, and read no further: a call's
  // record is made on the game's thread, which clears none of it.
  std::uint64_t slots[maxKeptSlots];
  std::uint64_t result[3];
  OutputBytes outputs[maxOutputs];
  char resultText[maxResultText];  // a text result's characters, after the outputs used
};

struct CallRecord {
  RecordHead head;
  CallPayload call;
};

struct PoolPayload {
  std::uint32_t kind = 0;
  std::int32_t size = 0, count = 0, kept = 0;
  std::int32_t handles[maxPoolHandles] = {};
};

struct PoolRecord {
  RecordHead head{static_cast<std::uint16_t>(RecordKind::pool), 0, 0, 0};
  PoolPayload pool;
};

struct GlobalPayload {
  std::int32_t index = 0;
  std::uint32_t held = 0;  // 0: no global there, or not readable
  std::uint64_t value = 0;
};

struct GlobalRecord {
  RecordHead head{static_cast<std::uint16_t>(RecordKind::global),
                  sizeof(RecordHead) + sizeof(GlobalPayload), 0, 0};
  GlobalPayload global;
};

// The lines of the records in `bytes`, appended to `into`. An argument slot that `isAddress`
// takes for an address in the process is marked "&": its value means nothing to a replay.
void appendLines(const unsigned char* bytes, std::size_t size, std::string& into,
                 bool (*isAddress)(std::uint64_t value));

}  // namespace rec
