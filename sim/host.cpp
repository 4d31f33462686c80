// The eight host functions of the simulated script hook, recording every call, and the
// frames that resume the script body.
#include <cstring>

#include "sim/coroutine.h"
#include "sim/game.h"
#include "sim/model.h"

namespace sim {

namespace {
Game* installed = nullptr;

void stopScript(Game& g) {
  coroutineDestroy(g.script);
  g.script = nullptr;
  g.scriptWaiting = false;
}
}  // namespace

Game& game() { return *installed; }

bool gameInstalled() { return installed != nullptr; }

void record(HostEvent::Kind kind, std::uint64_t value) {
  game().hostEvents.push_back({kind, value});
}

ScopedGame::ScopedGame() : own(new Game), previous(installed) {
  fileModelCategories(*own);
  installed = own;
}

ScopedGame::~ScopedGame() {
  stopScript(*own);
  delete own;
  installed = previous;
}

float GameCall::real(std::size_t i) const {
  auto bits = static_cast<std::uint32_t>(slots.at(i));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void runFrames(int count) {
  Game& g = game();
  for (int i = 0; i < count; ++i) {
    ++g.frame;
    g.tickMs += g.tickStepMs;
    g.gameClock = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.gameClock) +
                                            static_cast<std::uint32_t>(g.gameClockStep));
    if (g.scriptBody == nullptr) continue;
    if (g.script == nullptr) {
      g.script = coroutineCreate(g.scriptBody);
    } else if (!g.scriptWaiting || static_cast<std::int32_t>(g.tickMs - g.wakeAtMs) < 0) {
      continue;
    }
    g.scriptWaiting = false;
    coroutineResume(g.script);
  }
}

void keyDown(DWORD key, bool heldBefore) {
  if (KeyboardCallback k = game().keyboard) k(key, 1, 0, FALSE, FALSE, heldBefore, FALSE);
}

void keyUp(DWORD key) {
  if (KeyboardCallback k = game().keyboard) k(key, 1, 0, FALSE, FALSE, TRUE, TRUE);
}

}  // namespace sim

using sim::HostEvent;

void scriptRegister(HINSTANCE module, void (*body)()) {
  sim::record(HostEvent::Kind::scriptRegister, reinterpret_cast<std::uintptr_t>(module));
  sim::Game& g = sim::game();
  g.scriptModule = module;
  g.scriptBody = body;
}

void scriptUnregister(HINSTANCE module) {
  sim::record(HostEvent::Kind::scriptUnregister, reinterpret_cast<std::uintptr_t>(module));
  sim::Game& g = sim::game();
  if (g.scriptModule != module) return;
  sim::stopScript(g);
  g.scriptBody = nullptr;
  g.scriptModule = nullptr;
}

void scriptWait(DWORD ms) {
  sim::record(HostEvent::Kind::scriptWait, ms);
  sim::Game& g = sim::game();
  g.wakeAtMs = g.tickMs + ms;
  g.scriptWaiting = true;
  sim::coroutineYield();
}

void keyboardHandlerRegister(KeyboardCallback handler) {
  sim::record(HostEvent::Kind::keyboardHandlerRegister, reinterpret_cast<std::uintptr_t>(handler));
  sim::game().keyboard = handler;
}

void keyboardHandlerUnregister(KeyboardCallback handler) {
  sim::record(HostEvent::Kind::keyboardHandlerUnregister,
              reinterpret_cast<std::uintptr_t>(handler));
  if (sim::game().keyboard == handler) sim::game().keyboard = nullptr;
}

void nativeInit(std::uint64_t hash) {
  sim::record(HostEvent::Kind::nativeInit, hash);
  sim::Game& g = sim::game();
  if (g.onCallBegin) g.onCallBegin();
  g.callOpen = true;
  g.building = sim::GameCall{};
  g.building.frame = g.frame;
  g.building.hash = hash;
  g.building.function = &sim::knownFunction(hash);
}

void nativePush64(std::uint64_t slot) {
  sim::record(HostEvent::Kind::nativePush64, slot);
  sim::game().building.slots.push_back(slot);
}

std::uint64_t* nativeCall() {
  sim::Game& g = sim::game();
  g.resultSlot = sim::answer(g, g.building) | g.resultHighHalf;
  g.building.result = g.resultSlot;
  g.calls.push_back(g.building);
  g.callOpen = false;
  sim::record(HostEvent::Kind::nativeCall, g.resultSlot);
  if (g.onCall) g.onCall(g.calls.back());
  return &g.resultSlot;
}
