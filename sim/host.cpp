// The eight host functions of the simulated script hook, recording every call, and the
// frames that resume the script body.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/coroutine.h"
#include "sim/game.h"
#include "sim/model.h"
#include "sim/protocol.h"

namespace sim {

namespace {
Game* installed = nullptr;

void stopScript(Game& g) {
  coroutineDestroy(g.script);
  g.script = nullptr;
  g.scriptWaiting = false;
}

std::string nameOf(std::uint64_t hash) {
  const KnownFunction& f = knownFunction(hash);
  if (f.known) return std::string(f.name);
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
  return text;
}

// The breaches any game call or wait can make: from the entry or the keyboard callback, or
// after the script was unregistered. True when the call may go on. The call is named by the
// host function, or for nativeInit by the game function's hash; the name is made only for a
// breach, as this runs at every host call.
bool mayCallTheGame(Game& g, const char* hostFunction, std::uint64_t hash = 0) {
  Breach what = Breach::callAfterUnregister;
  switch (currentCallback()) {
    case PluginCallback::entry: what = Breach::hostCallFromEntry; break;
    case PluginCallback::keyboard: what = Breach::hostCallFromKeyboard; break;
    case PluginCallback::none:
      if (!g.scriptUnregistered) return true;
      what = Breach::callAfterUnregister;
      break;
  }
  breach(what, g.frame, hostFunction != nullptr ? std::string(hostFunction) : nameOf(hash));
  return false;
}
}  // namespace

Game& game() { return *installed; }

bool gameInstalled() { return installed != nullptr; }

void record(HostEvent::Kind kind, std::uint64_t value) {
  Game& g = game();
  g.hostEvents.push_back({kind, value});
  if (g.onHostEvent) g.onHostEvent(g.hostEvents.back());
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
    } else if (!g.scriptWaiting || g.tickMs - g.waitStartMs < g.waitMs) {
      continue;
    }
    g.scriptWaiting = false;
    coroutineResume(g.script);
  }
}

void keyDown(DWORD key, bool heldBefore) {
  InsideCallback keyboard(PluginCallback::keyboard);
  if (KeyboardCallback k = game().keyboard) k(key, 1, 0, FALSE, FALSE, heldBefore, FALSE);
}

void keyUp(DWORD key) {
  InsideCallback keyboard(PluginCallback::keyboard);
  if (KeyboardCallback k = game().keyboard) k(key, 1, 0, FALSE, FALSE, TRUE, TRUE);
}

}  // namespace sim

using sim::HostEvent;

void scriptRegister(HINSTANCE module, void (*body)()) {
  sim::record(HostEvent::Kind::scriptRegister, reinterpret_cast<std::uintptr_t>(module));
  sim::Game& g = sim::game();
  g.scriptModule = module;
  g.scriptBody = body;
  g.scriptUnregistered = false;
}

void scriptUnregister(HINSTANCE module) {
  sim::record(HostEvent::Kind::scriptUnregister, reinterpret_cast<std::uintptr_t>(module));
  sim::Game& g = sim::game();
  if (g.scriptModule != module) return;
  sim::stopScript(g);
  g.scriptBody = nullptr;
  g.scriptModule = nullptr;
  g.scriptUnregistered = true;
}

void scriptWait(DWORD ms) {
  sim::record(HostEvent::Kind::scriptWait, ms);
  sim::Game& g = sim::game();
  if (!sim::mayCallTheGame(g, "scriptWait")) return;
  if (!sim::insideCoroutine()) return sim::breach(sim::Breach::waitOutsideScript, g.frame, "scriptWait");
  g.wakeAtMs = g.tickMs + ms;
  g.waitStartMs = g.tickMs;
  g.waitMs = ms;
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
  if (!sim::mayCallTheGame(g, nullptr, hash)) return;
  if (g.callOpen) sim::breach(sim::Breach::nestedCall, g.frame, sim::nameOf(hash));
  if (g.onCallBegin) g.onCallBegin();
  g.callOpen = true;
  g.building = sim::GameCall{};
  g.building.frame = g.frame;
  g.building.hash = hash;
  g.building.function = &sim::knownFunction(hash);
}

void nativePush64(std::uint64_t slot) {
  sim::record(HostEvent::Kind::nativePush64, slot);
  sim::Game& g = sim::game();
  if (!sim::mayCallTheGame(g, "nativePush64")) return;
  if (!g.callOpen) return sim::breach(sim::Breach::pushWithoutInit, g.frame, "nativePush64");
  if (g.building.slots.size() == 17)
    return sim::breach(sim::Breach::tooManySlots, g.frame, std::string(g.building.name()));
  g.building.slots.push_back(slot);
}

std::uint64_t* nativeCall() {
  sim::Game& g = sim::game();
  if (!sim::mayCallTheGame(g, "nativeCall")) return &g.resultSlot;
  if (!g.callOpen) {
    sim::breach(sim::Breach::callWithoutInit, g.frame, "nativeCall");
    return &g.resultSlot;
  }
  const sim::KnownFunction& known = *g.building.function;
  if (known.known && g.building.slots.size() != known.slots.size())
    sim::breach(sim::Breach::wrongSlotCount, g.frame,
                std::string(known.name) + " with " + std::to_string(g.building.slots.size()) +
                    " slots, not " + std::to_string(known.slots.size()));
  g.resultSlot = sim::answer(g, g.building) | g.resultHighHalf;
  g.building.result = g.resultSlot;
  g.calls.push_back(g.building);
  g.callOpen = false;
  sim::record(HostEvent::Kind::nativeCall, g.resultSlot);
  if (g.onCall) g.onCall(g.calls.back());
  return &g.resultSlot;
}
