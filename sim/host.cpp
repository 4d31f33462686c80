// The eight host functions of the simulated script hook, recording every call, and the
// frames that resume the script body.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/catalogue.h"
#include "sim/coroutine.h"
#include "sim/game.h"
#include "sim/model.h"
#include "sim/protocol.h"

namespace sim {

namespace {
Game* installed = nullptr;

// What plug-ins registered while no game was installed, as a loader loads them before the
// game starts, and the host events of it: the next game installed takes both over.
Registrations& waitingRegistrations() {
  static Registrations* waiting = new Registrations;  // never destroyed: a plug-in's detach
  return *waiting;                                    // at process exit may still come
}
std::vector<HostEvent>& waitingEvents() {
  static std::vector<HostEvent>* events = new std::vector<HostEvent>;
  return *events;
}

Registrations& registrations() { return installed != nullptr ? installed->registered : waitingRegistrations(); }

void stopScripts(Game& g) {
  for (Script& s : g.registered.scripts) {
    coroutineDestroy(s.coroutine);
    s.coroutine = nullptr;
    s.waiting = false;
  }
}

std::string nameOf(std::uint64_t hash) {
  const KnownFunction& f = functionFor(hash);
  if (f.known) return std::string(f.name);
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
  return text;
}

// The breaches any game call or wait can make: before any game exists, from the entry or the
// keyboard callback, from a script that unregistered itself, or from outside every script
// after one was unregistered. True when the call may go on. The call is named by the host
// function, or for nativeInit by the game function's hash; the name is made only for a
// breach, as this runs at every host call.
bool mayCallTheGame(const char* hostFunction, std::uint64_t hash = 0) {
  Breach what = Breach::callBeforeGame;
  std::uint64_t frame = 0;
  if (installed != nullptr) {
    Game& g = *installed;
    frame = g.frame;
    switch (currentCallback()) {
      case PluginCallback::entry: what = Breach::hostCallFromEntry; break;
      case PluginCallback::keyboard: what = Breach::hostCallFromKeyboard; break;
      case PluginCallback::none:
        if (g.running != noScript ? !g.registered.scripts[g.running].unregistered : !g.scriptUnregistered)
          return true;
        what = Breach::callAfterUnregister;
        break;
    }
  }
  breach(what, frame, hostFunction != nullptr ? std::string(hostFunction) : nameOf(hash));
  return false;
}

// The text of each of a call's name arguments, every one from its own slot, read while the
// call is made and its pointers still valid; a null pointer is no text.
void readNameArguments(GameCall& call) {
  const std::string_view kinds = call.function->slots;
  for (std::size_t i = 0; i < kinds.size() && i < call.slots.size(); ++i) {
    if (kinds[i] != static_cast<char>(Slot::name)) continue;
    if (call.slots[i] == 0) {
      call.texts.emplace_back();
      continue;
    }
    call.texts.emplace_back(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(call.slots[i])));
    if (call.nameArgument.empty()) call.nameArgument = *call.texts.back();
  }
}

// Removes the script `module` registered, if any. A suspended script is stopped at once; one
// that unregisters itself from its own body runs on until it next gives control back, and
// may make no game call meanwhile.
bool removeScript(HINSTANCE module) {
  std::vector<Script>& scripts = registrations().scripts;
  for (std::size_t s = 0; s < scripts.size(); ++s) {
    if (scripts[s].module != module) continue;
    if (installed != nullptr && installed->running == s) {
      scripts[s].unregistered = true;
      return true;
    }
    coroutineDestroy(scripts[s].coroutine);
    scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(s));
    return true;
  }
  return false;
}

// The handlers are called from a copy, so that one that registers or unregisters a handler
// changes the next message's list, not this one's.
void deliver(DWORD key, BOOL heldBefore, BOOL released) {
  InsideCallback keyboard(PluginCallback::keyboard);
  const std::vector<KeyboardCallback> handlers = registrations().keyboardHandlers;
  for (KeyboardCallback k : handlers) k(key, 1, 0, FALSE, FALSE, heldBefore, released);
}
}  // namespace

Game& game() { return *installed; }

bool gameInstalled() { return installed != nullptr; }

Script* scriptOf(HINSTANCE module) {
  for (Script& s : registrations().scripts)
    if (s.module == module) return &s;
  return nullptr;
}

void record(HostEvent::Kind kind, std::uint64_t value) {
  if (installed == nullptr) return waitingEvents().push_back({kind, value});
  Game& g = *installed;
  g.hostEvents.push_back({kind, value});
  if (g.onHostEvent) g.onHostEvent(g.hostEvents.back());
}

ScopedGame::ScopedGame() : own(new Game), previous(installed) {
  fileModelCategories(*own);
  if (installed == nullptr) {
    own->registered = std::move(waitingRegistrations());
    own->hostEvents = std::move(waitingEvents());
    waitingRegistrations() = {};
    waitingEvents().clear();
  }
  installed = own;
}

ScopedGame::~ScopedGame() {
  stopScripts(*own);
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
  std::vector<Script>& scripts = g.registered.scripts;
  for (int i = 0; i < count; ++i) {
    ++g.frame;
    g.tickMs += g.tickStepMs;
    g.gameClock = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.gameClock) +
                                            static_cast<std::uint32_t>(g.gameClockStep));
    // By index: a body may register another script, which moves the list.
    for (std::size_t s = 0; s < scripts.size(); ++s) {
      Script& script = scripts[s];
      if (script.coroutine == nullptr) {
        script.coroutine = coroutineCreate(script.body);
      } else if (!script.waiting || g.tickMs - script.waitStartMs < script.waitMs) {
        continue;
      }
      script.waiting = false;
      g.running = s;
      coroutineResume(script.coroutine);
      g.running = noScript;
      if (!scripts[s].unregistered) continue;
      coroutineDestroy(scripts[s].coroutine);
      scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(s--));
    }
  }
}

void keyDown(DWORD key, bool heldBefore) { deliver(key, heldBefore ? TRUE : FALSE, FALSE); }

void keyUp(DWORD key) { deliver(key, TRUE, TRUE); }

}  // namespace sim

using sim::HostEvent;

// A module that registers again replaces its script, which starts afresh.
void scriptRegister(HINSTANCE module, void (*body)()) {
  sim::record(HostEvent::Kind::scriptRegister, reinterpret_cast<std::uintptr_t>(module));
  sim::removeScript(module);
  sim::registrations().scripts.push_back({module, body});
  if (sim::gameInstalled()) sim::game().scriptUnregistered = false;
}

void scriptUnregister(HINSTANCE module) {
  sim::record(HostEvent::Kind::scriptUnregister, reinterpret_cast<std::uintptr_t>(module));
  if (sim::removeScript(module) && sim::gameInstalled()) sim::game().scriptUnregistered = true;
}

void scriptWait(DWORD ms) {
  sim::record(HostEvent::Kind::scriptWait, ms);
  // A script that unregistered itself gives control back here for the last time.
  const bool leaving = sim::gameInstalled() && sim::game().running != sim::noScript &&
                       sim::game().registered.scripts[sim::game().running].unregistered;
  if (!leaving && !sim::mayCallTheGame("scriptWait")) return;
  sim::Game& g = sim::game();
  if (!sim::insideCoroutine() || g.running == sim::noScript)
    return sim::breach(sim::Breach::waitOutsideScript, g.frame, "scriptWait");
  sim::Script& script = g.registered.scripts[g.running];
  script.wakeAtMs = g.tickMs + ms;
  script.waitStartMs = g.tickMs;
  script.waitMs = ms;
  script.waiting = true;
  sim::coroutineYield();
}

void keyboardHandlerRegister(KeyboardCallback handler) {
  sim::record(HostEvent::Kind::keyboardHandlerRegister, reinterpret_cast<std::uintptr_t>(handler));
  sim::registrations().keyboardHandlers.push_back(handler);
}

void keyboardHandlerUnregister(KeyboardCallback handler) {
  sim::record(HostEvent::Kind::keyboardHandlerUnregister,
              reinterpret_cast<std::uintptr_t>(handler));
  std::vector<KeyboardCallback>& handlers = sim::registrations().keyboardHandlers;
  if (auto h = std::find(handlers.begin(), handlers.end(), handler); h != handlers.end()) handlers.erase(h);
}

void nativeInit(std::uint64_t hash) {
  sim::record(HostEvent::Kind::nativeInit, hash);
  if (!sim::mayCallTheGame(nullptr, hash)) return;
  sim::Game& g = sim::game();
  if (g.callOpen) sim::breach(sim::Breach::nestedCall, g.frame, sim::nameOf(hash));
  if (g.onCallBegin) g.onCallBegin();
  g.callOpen = true;
  g.building = sim::GameCall{};
  g.building.frame = g.frame;
  g.building.hash = hash;
  g.building.function = &sim::functionFor(hash);
}

void nativePush64(std::uint64_t slot) {
  sim::record(HostEvent::Kind::nativePush64, slot);
  if (!sim::mayCallTheGame("nativePush64")) return;
  sim::Game& g = sim::game();
  if (!g.callOpen) return sim::breach(sim::Breach::pushWithoutInit, g.frame, "nativePush64");
  if (g.building.slots.size() == 17)
    return sim::breach(sim::Breach::tooManySlots, g.frame, std::string(g.building.name()));
  g.building.slots.push_back(slot);
}

std::uint64_t* nativeCall() {
  static std::uint64_t noGameSlots[3] = {};
  if (!sim::mayCallTheGame("nativeCall")) return sim::gameInstalled() ? sim::game().resultSlots : noGameSlots;
  sim::Game& g = sim::game();
  if (!g.callOpen) {
    sim::breach(sim::Breach::callWithoutInit, g.frame, "nativeCall");
    return g.resultSlots;
  }
  const sim::KnownFunction& known = *g.building.function;
  if (known.known && g.building.slots.size() != known.slots.size())
    sim::breach(sim::Breach::wrongSlotCount, g.frame,
                std::string(known.name) + " with " + std::to_string(g.building.slots.size()) +
                    " slots, not " + std::to_string(known.slots.size()));
  if (!known.known && g.refuseUnknown) sim::breach(sim::Breach::uncataloguedCall, g.frame, sim::nameOf(g.building.hash));
  sim::readNameArguments(g.building);
  std::uint64_t result[3] = {};
  // A scripted answer is given exactly as written; the model's answers take the dirty high
  // half, except a text result, which is a whole pointer.
  if (!sim::answerFromScript(g.scripted, g.building, result)) {
    result[0] = sim::answer(g, g.building);
    if (known.result != sim::Shown::text) result[0] |= g.resultHighHalf;
  }
  std::memcpy(g.resultSlots, result, sizeof result);
  g.building.result = result[0];
  g.building.resultTail[0] = result[1];
  g.building.resultTail[1] = result[2];
  g.calls.push_back(g.building);
  g.callOpen = false;
  sim::record(HostEvent::Kind::nativeCall, result[0]);
  if (g.onCall) g.onCall(g.calls.back());
  return g.resultSlots;
}
