// The recording's lines, made by the writer from the records: one line a record, numbers in
// the form the bench's converter reads back (hashes and slots in hex, the rest in decimal).
#include "recorder/record_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace rec {

namespace {

constexpr const char* poolKinds[4] = {"peds", "vehicles", "objects", "pickups"};

void add(std::string& into, const char* format, auto... values) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, format, values...);
  if (n > 0) into.append(text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n) : sizeof text - 1);
}

void hexBytes(std::string& into, const unsigned char* bytes, std::size_t n) {
  constexpr char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < n; ++i) {
    into += digits[bytes[i] >> 4];
    into += digits[bytes[i] & 15];
  }
}

}  // namespace

void appendLines(const unsigned char* bytes, std::size_t size, std::string& into,
                 bool (*isAddress)(std::uint64_t value)) {
  std::size_t at = 0;
  while (at + sizeof(RecordHead) <= size) {
    RecordHead head;
    std::memcpy(&head, bytes + at, sizeof head);
    if (head.bytes < sizeof head || at + head.bytes > size) break;
    const unsigned char* payload = bytes + at + sizeof head;
    std::uint32_t word[2] = {};
    std::memcpy(word, payload, head.bytes - sizeof head >= 8 ? 8 : 0);
    const unsigned m = head.module, c = head.context;
    switch (static_cast<RecordKind>(head.kind)) {
      case RecordKind::moduleName:
        add(into, "module %u ", m);
        into.append(reinterpret_cast<const char*>(payload), strnlen(reinterpret_cast<const char*>(payload), head.bytes - sizeof head));
        into += '\n';
        break;
      case RecordKind::script: add(into, "script %u\n", m); break;
      case RecordKind::thread: add(into, "thread %u\n", m); break;
      case RecordKind::unregisterModule: add(into, "unregister %u\n", m); break;
      case RecordKind::unregisterBody: add(into, "unregister-body %u\n", m); break;
      case RecordKind::keyboard: add(into, "keyboard %u\n", m); break;
      case RecordKind::keyboardOff: add(into, "keyboard-off %u\n", m); break;
      case RecordKind::wait: add(into, "wait %u %u %u\n", m, c, word[0]); break;
      case RecordKind::global: {
        GlobalPayload g;
        std::memcpy(&g, payload, sizeof g);
        if (g.held != 0) add(into, "global %u %u %d -> %" PRId64 "\n", m, c, g.index, static_cast<std::int64_t>(g.value));
        else add(into, "global %u %u %d -> null\n", m, c, g.index);
        break;
      }
      case RecordKind::baseAddress:
        add(into, "base %u %u %d -> %s\n", m, c, static_cast<int>(word[0]), word[1] != 0 ? "memory" : "null");
        break;
      case RecordKind::gameVersion: add(into, "version %u %u -> %u\n", m, c, word[0]); break;
      case RecordKind::key: {
        KeyRecord k;
        std::memcpy(&k, payload, sizeof k);
        add(into, "key %" PRIu64 " %u %u %u %u %u %u %u\n", k.ms, k.key, k.repeats, k.scanCode, k.flags & 1u,
            (k.flags >> 1) & 1u, (k.flags >> 2) & 1u, (k.flags >> 3) & 1u);
        break;
      }
      case RecordKind::call: {
        CallPayload call;
        std::memcpy(&call, payload, head.bytes - sizeof head < sizeof call ? head.bytes - sizeof head : sizeof call);
        add(into, "call %u %u 0x%016" PRIX64 " %u", m, c, call.hash, call.pushed);
        const std::uint32_t kept = call.pushed < maxKeptSlots ? call.pushed : maxKeptSlots;
        for (std::uint32_t i = 0; i < kept; ++i)
          add(into, isAddress != nullptr && isAddress(call.slots[i]) ? " &0x%" PRIX64 : " 0x%" PRIX64, call.slots[i]);
        into += " ->";
        for (unsigned i = 0; i < call.resultSlots && i < 3; ++i) add(into, " 0x%" PRIX64, call.result[i]);
        for (unsigned i = 0; i < call.outputCount && i < maxOutputs; ++i) {
          const OutputBytes& o = call.outputs[i];
          if (o.offset != 0) add(into, " out %u at %u ", static_cast<unsigned>(o.slot), static_cast<unsigned>(o.offset));
          else add(into, " out %u ", static_cast<unsigned>(o.slot));
          hexBytes(into, o.bytes, o.size <= untypedWindow ? o.size : untypedWindow);
        }
        if (call.resultIsText != 0) {
          // The characters follow the outputs the call used, in hex: any byte reads back.
          const std::size_t from = sizeof head + offsetof(CallPayload, outputs) + call.outputCount * sizeof(OutputBytes);
          const char* text = reinterpret_cast<const char*>(bytes + at + from);
          into += " text ";
          hexBytes(into, reinterpret_cast<const unsigned char*>(text), strnlen(text, head.bytes > from ? head.bytes - from : 0));
          into += '.';
        }
        into += '\n';
        break;
      }
      case RecordKind::pool: {
        PoolPayload pool;
        std::memcpy(&pool, payload, head.bytes - sizeof head < sizeof pool ? head.bytes - sizeof head : sizeof pool);
        add(into, "pool %u %u %s %d -> %d", m, c, poolKinds[pool.kind & 3], pool.size, pool.count);
        for (int i = 0; i < pool.kept && i < maxPoolHandles; ++i) add(into, " %d", pool.handles[i]);
        into += '\n';
        break;
      }
    }
    at += head.bytes;
  }
}

}  // namespace rec
