// The recorder's core against a fake real hook: every call reaches it unchanged, the lines say
// what passed (the bytes the game wrote through pointers among them), and a writer that falls
// behind stops the recording while the forwarding goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "recorder/recording.h"

namespace {

std::vector<std::string> reached;  // what the fake hook was called with
std::uint64_t fakeResult[3];
unsigned char* gameFills = nullptr;  // an array the fake game writes into during its call

void fakeNativeInit(std::uint64_t hash) { reached.push_back("init " + std::to_string(hash)); }
void fakeNativePush64(std::uint64_t slot) { reached.push_back("push " + std::to_string(slot)); }
std::uint64_t* fakeNativeCall() {
  reached.push_back("call");
  if (gameFills != nullptr) gameFills[8] = 77;
  return fakeResult;
}
void fakeWait(DWORD ms) { reached.push_back("wait " + std::to_string(ms)); }
void fakeRegister(HINSTANCE, void (*)()) { reached.push_back("register"); }
int fakePeds(int* handles, int size) {
  if (size > 0) handles[0] = 42;
  return size > 0 ? 1 : 0;
}
eGameVersion fakeVersion() { return static_cast<eGameVersion>(7); }

// The module a code address lies in, for the test: addresses 0x1000..0x1FFF are "A.asi".
bool fakeModuleAt(std::uintptr_t address, std::uintptr_t& begin, std::uintptr_t& end, char* name, std::size_t size) {
  if (address < 0x1000 || address >= 0x2000) return false;
  begin = 0x1000;
  end = 0x2000;
  std::snprintf(name, size, "A.asi");
  return true;
}

const void* inA = reinterpret_cast<const void*>(0x1234);

void call(std::uint64_t hash, std::initializer_list<std::uint64_t> slots) {
  rec::nativeInit(hash);
  for (std::uint64_t s : slots) rec::nativePush64(s);
  rec::nativeCall(inA);
}

TEST(RecorderCore, ForwardsEveryCallUnchangedRecordsWhatPassedAndStopsRatherThanHoldAFrame) {
  rec::Seam seam;
  seam.hook.nativeInit = fakeNativeInit;
  seam.hook.nativePush64 = fakeNativePush64;
  seam.hook.nativeCall = fakeNativeCall;
  seam.hook.scriptWait = fakeWait;
  seam.hook.scriptRegister = fakeRegister;
  seam.hook.worldGetAllPeds = fakePeds;
  seam.hook.getGameVersion = fakeVersion;
  seam.moduleAt = fakeModuleAt;
  seam.contextKey = [] { return std::uint64_t{77}; };
  seam.nowMs = [] { return std::uint64_t{5}; };
  seam.readable = [](const void*, std::size_t) { return true; };
  seam.isAddress = [](std::uint64_t v) { return v > 0x10000; };
  rec::startRecording(seam);

  rec::scriptRegister(inA, reinterpret_cast<HINSTANCE>(0x1000), nullptr);
  fakeResult[0] = 0xFFFFFFFF00000096;  // the high half as the game leaves it
  call(0x82368787EA73C0F7, {42});      // ENTITY::GET_ENTITY_HEALTH
  // PED::GET_PED_NEARBY_PEDS fills an untyped array: only the bytes it changed are kept.
  unsigned char nearby[256] = {};  // the window the recorder looks at behind an untyped pointer
  nearby[0] = 4;
  rec::nativeInit(0x23F8F5FC7E8C4A6B);
  rec::nativePush64(1);
  rec::nativePush64(reinterpret_cast<std::uintptr_t>(nearby));
  gameFills = nearby;
  rec::nativeCall(inA);
  gameFills = nullptr;
  rec::scriptWait(inA, 0);
  int handles[4];
  EXPECT_EQ(rec::worldGetAll(inA, 0, handles, 4), 1);
  EXPECT_EQ(static_cast<int>(rec::getGameVersion(inA)), 7);

  const std::vector<std::string> forwarded = {"register", "init " + std::to_string(0x82368787EA73C0F7ull), "push 42", "call",
                                              "init " + std::to_string(0x23F8F5FC7E8C4A6Bull), "push 1",
                                              "push " + std::to_string(reinterpret_cast<std::uintptr_t>(nearby)),
                                              "call", "wait 0"};
  EXPECT_EQ(reached, forwarded);
  std::string lines;
  rec::takeLines(lines);
  char address[32];
  std::snprintf(address, sizeof address, "&0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(nearby)));
  EXPECT_EQ(lines, "module 1 A.asi\n"
                   "script 1\n"
                   "call 1 1 0x82368787EA73C0F7 1 0x2A -> 0xFFFFFFFF00000096\n"
                   "call 1 1 0x23F8F5FC7E8C4A6B 2 0x1 " + std::string(address) + " -> 0xFFFFFFFF00000096 out 1 at 8 4d\n"
                   "wait 1 1 0\n"
                   "pool 1 1 peds 4 -> 1 42\n"
                   "version 1 1 -> 7\n");

  // Nobody takes the lines: the half fills, and the recording stops instead of waiting.
  for (int i = 0; i < 100000 && rec::recording(); ++i) call(0x82368787EA73C0F7, {42});
  EXPECT_FALSE(rec::recording());
  EXPECT_NE(rec::stopReason().find("fell behind"), std::string::npos) << rec::stopReason();
  reached.clear();
  call(0x82368787EA73C0F7, {43});
  EXPECT_EQ(reached, (std::vector<std::string>{"init " + std::to_string(0x82368787EA73C0F7ull), "push 43", "call"}));
}

}  // namespace
