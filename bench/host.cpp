// The host functions of the simulated script hook, all 17 the real one serves, recording every
// call, and the frames that resume the scripts.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/catalogue.h"
#include "bench/game_facts.h"
#include "bench/coroutine.h"
#include "bench/game.h"
#include "bench/host_platform.h"
#include "bench/protocol.h"
#include "interface/script_hook_all.h"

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

// The text a slot points to: readable memory holding printable bytes up to a NUL within 1 KiB.
// A slot that holds no pointer (a small number, an unmapped address) is no text.
std::optional<std::string> textAt(std::uint64_t slot) {
  if (slot < 0x10000) return std::nullopt;
  std::string text;
  for (std::uint64_t at = slot; text.size() < 1024; ++at) {
    char c;
    if (!readOwnMemory(at, &c, 1)) return std::nullopt;
    if (c == '\0') return text;
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return std::nullopt;
    text += c;
  }
  return std::nullopt;
}

// The text of each of a call's name arguments, every one from its own slot, read while the
// call is made and its pointers still valid; a null pointer is no text.
void readNameArguments(GameCall& call) {
  const std::string_view kinds = call.function->slots;
  const std::size_t fixed = fixedSlots(kinds);
  for (std::size_t i = 0; i < call.slots.size(); ++i) {
    if (i >= fixed) {
      // A further argument of a variadic function: a text where it points to one.
      if (!isVariadic(kinds)) break;
      if (std::optional<std::string> text = textAt(call.slots[i])) call.texts[i] = std::move(text);
      continue;
    }
    if (kinds[i] != static_cast<char>(Slot::name)) continue;
    if (call.slots[i] == 0) {
      call.texts[i] = std::nullopt;
      continue;
    }
    call.texts[i] = std::string(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(call.slots[i])));
    if (call.nameArgument.empty()) call.nameArgument = *call.texts[i];
  }
}

// Removes the scripts that `match` picks, if any. A suspended script is stopped at once; one
// that unregisters itself from its own body runs on until it next gives control back, and
// may make no game call meanwhile.
template <class Match>
bool removeScripts(Match match) {
  std::vector<Script>& scripts = registrations().scripts;
  bool removed = false;
  for (std::size_t s = 0; s < scripts.size(); ++s) {
    if (!match(scripts[s])) continue;
    removed = true;
    if (installed != nullptr && installed->running == s) {
      scripts[s].unregistered = true;
      continue;
    }
    coroutineDestroy(scripts[s].coroutine);
    scripts.erase(scripts.begin() + static_cast<std::ptrdiff_t>(s--));
  }
  return removed;
}

bool removeScript(HINSTANCE module) {
  return removeScripts([module](const Script& s) { return s.module == module; });
}

void notice(std::string text) {
  if (installed != nullptr) installed->notices.push_back(std::move(text));
}


// The handlers are called from a copy, so that one that registers or unregisters a handler
// changes the next message's list, not this one's.
// The keyboard handler being called now, for a crash's report.
std::atomic<KeyboardCallback> handlerCalled{nullptr};

void deliver(DWORD key, BOOL heldBefore, BOOL released) {
  InsideCallback keyboard(PluginCallback::keyboard);
  const std::vector<KeyboardCallback> handlers = registrations().keyboardHandlers;
  for (KeyboardCallback k : handlers) {
    handlerCalled = k;
    k(key, 1, 0, FALSE, FALSE, heldBefore, released);
  }
  handlerCalled = nullptr;
}
}  // namespace

Game& game() { return *installed; }

ModuleRegistrations registrationsOf(const void* moduleBase) {
  ModuleRegistrations own;
  if (moduleBase == nullptr) return own;
  for (const Script& s : registrations().scripts)
    if (moduleBaseOf(reinterpret_cast<const void*>(s.body)) == moduleBase) own.bodies.push_back(s.body);
  for (KeyboardCallback k : registrations().keyboardHandlers)
    if (moduleBaseOf(reinterpret_cast<const void*>(k)) == moduleBase) own.handlers.push_back(k);
  return own;
}

void dropLeftOver(const ModuleRegistrations& before) {
  std::size_t scripts = 0, handlers = 0;
  for (void (*body)() : before.bodies)
    scripts += removeScripts([body](const Script& s) { return s.body == body; }) ? 1 : 0;
  std::vector<KeyboardCallback>& list = registrations().keyboardHandlers;
  for (KeyboardCallback k : before.handlers)
    if (auto h = std::find(list.begin(), list.end(), k); h != list.end()) {
      list.erase(h);
      ++handlers;
    }
  if (scripts + handlers == 0) return;
  notice("the plug-in was unloaded with " + std::to_string(scripts) + " script(s) and " +
         std::to_string(handlers) + " keyboard handler(s) still registered (its DllMain did not "
         "unregister them); they are removed, so that no frame calls into unloaded code");
}

std::string runningScriptText(const Game& g) {
  const Script& s = g.registered.scripts[g.running];
  return "the script of " + moduleNameOf(reinterpret_cast<void*>(s.body)) +
         (s.additional ? " (an additional thread)" : "");
}

std::string functionNameOf(std::uint64_t hash) { return nameOf(hash); }

std::string pluginCodeRunning(const Game& g) {
  if (currentCallback() == PluginCallback::entry) return "in a plug-in's DllMain";
  if (KeyboardCallback k = handlerCalled.load(); k != nullptr && currentCallback() == PluginCallback::keyboard)
    return "in the keyboard handler of " + moduleNameOf(reinterpret_cast<void*>(k));
  if (g.running != noScript && g.running < g.registered.scripts.size()) return "at " + runningScriptText(g);
  return "outside the plug-ins' scripts and handlers";
}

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
      g.callsSinceWait = 0;
      g.resumedAtMs = wallClockMs();
      coroutineResume(script.coroutine);
      g.resumedAtMs = 0;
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

// A module that registers again replaces its main script, which starts afresh; the trace
// says so, as the real host would run only the second.
void scriptRegister(HINSTANCE module, void (*body)()) {
  sim::record(HostEvent::Kind::scriptRegister, reinterpret_cast<std::uintptr_t>(module));
  if (sim::removeScripts([module](const sim::Script& s) { return s.module == module && !s.additional; }))
    sim::notice("scriptRegister: the module registered a second script, which replaces its first");
  sim::registrations().scripts.push_back({module, body});
  if (sim::gameInstalled()) sim::game().scriptUnregistered = false;
}

void scriptRegisterAdditionalThread(HINSTANCE module, void (*body)()) {
  sim::record(HostEvent::Kind::scriptRegister, reinterpret_cast<std::uintptr_t>(module));
  sim::notice("scriptRegisterAdditionalThread: a further script of the module");
  sim::Script script{module, body};
  script.additional = true;
  sim::registrations().scripts.push_back(script);
  if (sim::gameInstalled()) sim::game().scriptUnregistered = false;
}

void scriptUnregister(void (*body)()) {
  sim::record(HostEvent::Kind::scriptUnregister, reinterpret_cast<std::uintptr_t>(body));
  if (sim::removeScripts([body](const sim::Script& s) { return s.body == body; }) && sim::gameInstalled())
    sim::game().scriptUnregistered = true;
}

std::uint64_t* getGlobalPtr(int index) {
  // Only an address: any context may ask, as long as a game exists.
  static std::uint64_t noGlobal = 0;
  if (!sim::gameInstalled()) return &noGlobal;
  sim::notice("getGlobalPtr(" + std::to_string(index) + ")");
  return &sim::game().globals[index];
}

namespace {
int fromPool(int kind, const char* name, int* handles, int size) {
  if (!sim::mayCallTheGame(name)) return 0;
  const std::vector<std::int32_t>& pool = sim::game().pools[kind];
  int count = 0;
  for (; count < size && count < static_cast<int>(pool.size()); ++count) handles[count] = pool[static_cast<std::size_t>(count)];
  sim::notice(std::string(name) + "(size " + std::to_string(size) + ") -> " + std::to_string(count));
  return count;
}
}  // namespace

int worldGetAllPeds(int* handles, int size) { return fromPool(0, "worldGetAllPeds", handles, size); }
int worldGetAllVehicles(int* handles, int size) { return fromPool(1, "worldGetAllVehicles", handles, size); }
int worldGetAllObjects(int* handles, int size) { return fromPool(2, "worldGetAllObjects", handles, size); }
int worldGetAllPickups(int* handles, int size) { return fromPool(3, "worldGetAllPickups", handles, size); }

BYTE* getScriptHandleBaseAddress(int handle) {
  if (!sim::mayCallTheGame("getScriptHandleBaseAddress")) return nullptr;
  sim::notice("getScriptHandleBaseAddress(" + std::to_string(handle) + ") -> null");
  return nullptr;
}

eGameVersion getGameVersion() {
  if (!sim::gameInstalled()) return gameVersionDefault;
  sim::notice("getGameVersion() -> " + std::to_string(sim::game().gameVersion));
  return static_cast<eGameVersion>(sim::game().gameVersion);
}

// Stops every script of the module, its additional threads too.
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
  // A variadic function takes its fixed slots and any number more.
  const std::size_t fixed = sim::fixedSlots(known.slots);
  const bool variadic = sim::isVariadic(known.slots);
  if (known.known && (variadic ? g.building.slots.size() < fixed : g.building.slots.size() != fixed))
    sim::breach(sim::Breach::wrongSlotCount, g.frame,
                std::string(known.name) + " with " + std::to_string(g.building.slots.size()) +
                    " slots, not " + (variadic ? "at least " : "") + std::to_string(fixed));
  if (!known.known && g.refuseUnknown) sim::breach(sim::Breach::uncataloguedCall, g.frame, sim::nameOf(g.building.hash));
  sim::readNameArguments(g.building);
  std::uint64_t result[3] = {};
  // A scripted answer is given exactly as written; the model's answers take the dirty high
  // half, except a text result, which is a whole pointer.
  sim::poisonOutputs(g.building);
  if (!sim::answerFromScript(g.scripted, g.building, result)) {
    // A call with another number of slots than the function takes is a breach the host has
    // already reported; it changes nothing. A function no world models may still be one of
    // the game's own facts (its clock, say).
    const sim::Answer answer = known.answer != nullptr ? known.answer : sim::gameFactAnswer(g.building.hash);
    const bool answerable = g.building.slots.size() == known.slots.size() && answer != nullptr;
    result[0] = answerable ? answer(g, g.building) : 0;
    if (known.result != sim::Shown::text) result[0] |= g.resultHighHalf;
  }
  std::memcpy(g.resultSlots, result, sizeof result);
  g.building.result = result[0];
  g.building.resultTail[0] = result[1];
  g.building.resultTail[1] = result[2];
  g.calls.push_back(g.building);
  g.callOpen = false;
  if (g.running != sim::noScript && ++g.callsSinceWait > g.callBudget)
    sim::breach(sim::Breach::neverWaits, g.frame, sim::runningScriptText(g) + ", " +
                std::to_string(g.callBudget) + " game calls since it last waited, the last " +
                std::string(g.building.name()));
  sim::record(HostEvent::Kind::nativeCall, result[0]);
  if (g.onCall) g.onCall(g.calls.back());
  return g.resultSlots;
}

#ifndef _WIN32
// The same functions under the names a native build of a plug-in gets when it declares them
// with Windows' spellings of the types: the 64-bit slot as unsigned long long, DWORD as
// unsigned long. The widths that matter are the same (a DWORD's value is in the low half of
// its register either way), so each forwards to the function above.
using WindowsSpeltKeyboardCallback = void (*)(unsigned long, unsigned short, unsigned char, int, int, int, int);
void nativeInit(unsigned long long hash) { nativeInit(static_cast<std::uint64_t>(hash)); }
void nativePush64(unsigned long long slot) { nativePush64(static_cast<std::uint64_t>(slot)); }
void scriptWait(unsigned long ms) { scriptWait(static_cast<DWORD>(ms)); }
void keyboardHandlerRegister(WindowsSpeltKeyboardCallback handler) {
  keyboardHandlerRegister(reinterpret_cast<KeyboardCallback>(reinterpret_cast<void*>(handler)));
}
void keyboardHandlerUnregister(WindowsSpeltKeyboardCallback handler) {
  keyboardHandlerUnregister(reinterpret_cast<KeyboardCallback>(reinterpret_cast<void*>(handler)));
}
#endif
