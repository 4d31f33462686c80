// The simulated host and game that a plug-in runs against without Red Dead Redemption 2:
// the host functions, frames that resume the script bodies, keyboard messages, the state a
// world adds (bench/world.h), and a record of every host call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/windows_types.h"
#include "bench/answers.h"
#include "bench/game_functions_known.h"
#include "interface/script_hook.h"

namespace sim {

struct Coroutine;

// One host call, in the order the plug-in made it.
struct HostEvent {
  enum class Kind {
    scriptRegister,
    scriptUnregister,
    scriptWait,
    keyboardHandlerRegister,
    keyboardHandlerUnregister,
    nativeInit,
    nativePush64,
    nativeCall,
    profileRead,  // the native GetPrivateProfileIntA was asked for a value
    entry,        // the loader called the library's entry; value: the reason
  };
  Kind kind;
  std::uint64_t value = 0;  // the hash, the slot, the milliseconds or the result
};

// One complete game call, decoded with the simulated game's own table.
struct GameCall {
  std::uint64_t frame = 0;
  std::uint64_t hash = 0;
  const KnownFunction* function = &unknownFunction;
  std::vector<std::uint64_t> slots;
  std::uint64_t result = 0;
  std::string nameArgument;  // the text of the first name argument, when the call has one
  // The text of every name argument, and of every further argument of a variadic function
  // that points to a text, by slot, each read from its own slot; empty for a null pointer.
  std::map<std::size_t, std::optional<std::string>> texts;
  std::vector<std::uint32_t> written;  // what the game wrote through output slots, in order
  std::uint64_t resultTail[2] = {};    // the two slots after the result slot (a vector's y, z)
  std::string answered;                // what a scenario's answer gave, as the trace shows it

  std::string_view name() const { return function->name; }
  std::int32_t integer(std::size_t i) const { return static_cast<std::int32_t>(slots.at(i)); }
  std::uint32_t hash32(std::size_t i) const { return static_cast<std::uint32_t>(slots.at(i)); }
  float real(std::size_t i) const;
};

// A script one module registered: its body and, once the host has started it, the coroutine
// that runs it and the wait it is in.
struct Script {
  HINSTANCE module = nullptr;
  void (*body)() = nullptr;
  Coroutine* coroutine = nullptr;
  bool waiting = false;
  std::uint32_t wakeAtMs = 0;     // the millisecond count at which the wait ends
  std::uint32_t waitStartMs = 0;  // when the wait began, and how long it is: the time waited
  std::uint32_t waitMs = 0;       // is taken modulo 2^32, so a wait ends across the wrap too
  bool unregistered = false;      // unregistered from its own body: stopped when it yields
  bool additional = false;        // registered by scriptRegisterAdditionalThread
};

// What the plug-ins registered, each list in registration order: one main script per module
// (a module that registers again replaces it, and the trace says so), the additional threads
// modules register, and the keyboard handlers.
struct Registrations {
  std::vector<Script> scripts;
  std::vector<KeyboardCallback> keyboardHandlers;
};

inline constexpr std::size_t noScript = static_cast<std::size_t>(-1);

struct Game {
  // Clocks: the host's millisecond counter (GetTickCount) and the game clock (gameTimer),
  // each moved on by its step at the start of every frame.
  std::atomic<std::uint32_t> tickMs = 100000;  // read by GetTickCount on any thread
  std::uint32_t tickStepMs = 16;
  std::int32_t gameClock = 5000;
  std::int32_t gameClockStep = 16;
  std::int32_t gameClockStepPerRead = 0;  // moves the clock on after every gameTimer answer

  std::uint64_t resultHighHalf = 0;  // ORed into every result slot, to show it is ignored
  std::shared_ptr<void> worldState;  // the world's model in this game, made by the world

  // The host: what the plug-ins registered, and the script being resumed now.
  std::uint64_t frame = 0;
  Registrations registered;
  std::size_t running = noScript;  // index into registered.scripts
  bool scriptUnregistered = false;  // a script was unregistered and none registered since
  std::vector<HostEvent> hostEvents;
  std::vector<GameCall> calls;
  std::function<void(const GameCall&)> onCall;  // told of every call as it completes
  std::function<void()> onTickRead;  // run once, inside the next GetTickCount, then dropped
  std::function<void()> onCallBegin;  // told at every nativeInit, before the call is built
  std::function<void(const HostEvent&)> onHostEvent;  // told of every host event as recorded

  // The call being built between nativeInit and nativeCall, and the result buffer nativeCall
  // hands back: three 8-byte slots, as a vector result takes.
  bool callOpen = false;
  GameCall building;
  std::uint64_t resultSlots[3] = {};

  // The host's own state that plug-ins read: the entity pools by kind (peds, vehicles,
  // objects, pickups), the script globals (a map, so each global's address stays), and the
  // game version; and lines for the trace about the host's other functions.
  std::vector<std::int32_t> pools[4];
  std::map<int, std::uint64_t> globals;
  int gameVersion = 0;
  std::vector<std::string> notices;

  // A script must give control back with scriptWait: one resumed longer than `waitBudgetMs`
  // of wall-clock time, or making more than `callBudget` game calls, without waiting is a
  // breach (a real game would have hung far sooner). `resumedAtMs` is when the running
  // script was resumed (0: none runs), read by the watchdog on another thread.
  std::uint64_t callBudget = 100000;
  std::uint64_t callsSinceWait = 0;
  std::uint32_t waitBudgetMs = 60000;
  std::atomic<std::uint64_t> resumedAtMs{0};

  // What a scenario answers instead of the model, and whether a call of a function neither
  // the game nor the catalogue knows is a breach rather than answered 0.
  ScriptedAnswers scripted;
  bool refuseUnknown = false;
};

// The game the host functions act on; a test installs one with ScopedGame.
Game& game();

// The script running now, for messages: the file of the module its body is in.
std::string runningScriptText(const Game& g);
// A function's name as the trace shows it, or its 0x hash.
std::string functionNameOf(std::uint64_t hash);

// Where the plug-in's code runs now, for a crash's report: its DllMain, a keyboard handler
// (and its module), a script (as runningScriptText), or none of them.
std::string pluginCodeRunning(const Game& g);
bool gameInstalled();

// Appends one event to the installed game's record; with no game installed, to the record the
// next game installed starts with.
void record(HostEvent::Kind kind, std::uint64_t value);

// Installs a fresh simulated game for the scope's lifetime, and stops its scripts at the end;
// the game installed before it comes back then. A loader loads plug-ins before any game
// exists: what they registered meanwhile (and the host events of it) the game takes over.
struct ScopedGame {
  Game* own;
  Game* previous;
  ScopedGame();
  ~ScopedGame();
  ScopedGame(const ScopedGame&) = delete;
  ScopedGame& operator=(const ScopedGame&) = delete;
  Game& operator*() { return game(); }
  Game* operator->() { return &game(); }
};

// Runs `count` frames: each moves both clocks on by their steps, then, script by script in
// registration order, starts a registered script that has not started yet, or resumes it
// when its wait is over.
void runFrames(int count = 1);

// Delivers a keyboard message to every registered handler, in registration order.
void keyDown(DWORD key, bool heldBefore = false);
void keyUp(DWORD key);

// What a module has registered, taken before it is unloaded (its code is gone after).
struct ModuleRegistrations {
  std::vector<void (*)()> bodies;
  std::vector<KeyboardCallback> handlers;
};
ModuleRegistrations registrationsOf(const void* moduleBase);

// After the module is unloaded: what it left registered (its DllMain did not unregister it,
// as many mods' do not) is removed, so that no frame calls into unloaded code, and the trace
// says so.
void dropLeftOver(const ModuleRegistrations& before);

// The script `module` registered, or none.
Script* scriptOf(HINSTANCE module);

// The calls made since the mark: `calls().size()` before an action, read back after it.
std::vector<GameCall> callsSince(std::size_t mark);
std::vector<std::string> callNamesSince(std::size_t mark);

// A line a person can read: name(arguments), names as text, floats as numbers, hashes in hex.
std::string describe(const GameCall& call);
// Argument slot i of the call as its line shows it.
std::string argumentText(const GameCall& call, std::size_t i);
// Whether a slot holds an address of this process (the trace shows such a slot of an unknown
// function as a pointer).
bool isAddress(std::uint64_t slot);

// The shortest decimal text that reads back as exactly this float.
std::string exactFloat(float value);

}  // namespace sim
