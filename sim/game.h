// The simulated host and game that the plug-in runs against without Red Dead Redemption 2:
// the eight host functions, frames that resume the script body, keyboard messages, a small
// model of the player's outfit and attachments, and a record of every host call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform_types.h"
#include "sim/game_functions_known.h"
#include "host/script_hook.h"

namespace sim {

struct Coroutine;

// One outfit piece as the game keeps it on a character.
struct Piece {
  std::uint32_t drawable = 0, albedo = 0, normal = 0, material = 0;
  std::uint32_t category = 0;  // hash of the outfit category it is filed under
};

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
  std::string nameArgument;  // the text of a name argument, when the call has one
  std::vector<std::uint32_t> written;  // what the game wrote through output slots, in order

  std::string_view name() const { return function->name; }
  std::int32_t integer(std::size_t i) const { return static_cast<std::int32_t>(slots.at(i)); }
  std::uint32_t hash32(std::size_t i) const { return static_cast<std::uint32_t>(slots.at(i)); }
  float real(std::size_t i) const;
};

// The attachment the game last made of an object.
struct Attachment {
  std::int32_t object = 0, character = 0, bone = 0;
  float offset[3] = {}, rotation[3] = {};
  std::int32_t flags[8] = {};
};

struct Game {
  // Clocks: the host's millisecond counter (GetTickCount) and the game clock (gameTimer),
  // each moved on by its step at the start of every frame.
  std::atomic<std::uint32_t> tickMs = 100000;  // read by GetTickCount on any thread
  std::uint32_t tickStepMs = 16;
  std::int32_t gameClock = 5000;
  std::int32_t gameClockStep = 16;
  std::int32_t gameClockStepPerRead = 0;  // moves the clock on after every gameTimer answer

  std::int32_t player = 1;
  std::int32_t weaponObject = 4242;    // what weaponObjectAtSlot answers for slot 2
  std::int32_t weaponHash = 0x169F59F7;  // what weaponAtSlot writes
  std::map<std::int32_t, std::vector<Piece>> outfits;
  std::map<std::int32_t, int> refreshes;  // refreshCharacterLook calls per character
  std::map<std::uint32_t, std::uint32_t> categoryOfDrawable;
  std::vector<Attachment> attachments;
  bool pieceCountOverridden = false;
  std::int32_t pieceCountOverride = 0;
  std::uint64_t resultHighHalf = 0;  // ORed into every result slot, to show it is ignored

  // The host.
  std::uint64_t frame = 0;
  HINSTANCE scriptModule = nullptr;
  void (*scriptBody)() = nullptr;
  bool scriptUnregistered = false;  // the script was unregistered and none registered since
  Coroutine* script = nullptr;
  std::uint32_t wakeAtMs = 0;     // the millisecond count at which the script's wait ends
  std::uint32_t waitStartMs = 0;  // when the wait began, and how long it is: the time waited
  std::uint32_t waitMs = 0;       // is taken modulo 2^32, so a wait ends across the wrap too
  bool scriptWaiting = false;
  KeyboardCallback keyboard = nullptr;
  std::vector<HostEvent> hostEvents;
  std::vector<GameCall> calls;
  std::function<void(const GameCall&)> onCall;  // told of every call as it completes
  std::function<void()> onTickRead;  // run once, inside the next GetTickCount, then dropped
  std::function<void()> onCallBegin;  // told at every nativeInit, before the call is built
  std::function<void(const HostEvent&)> onHostEvent;  // told of every host event as recorded

  // The call being built between nativeInit and nativeCall.
  bool callOpen = false;
  GameCall building;
  std::uint64_t resultSlot = 0;
};

// The game the host functions act on; a test installs one with ScopedGame.
Game& game();
bool gameInstalled();

// Appends one event to the installed game's record.
void record(HostEvent::Kind kind, std::uint64_t value);

// Installs a fresh simulated game for the scope's lifetime, and stops its script at the end;
// the game installed before it comes back then.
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

// Runs `count` frames: each moves both clocks on by their steps, starts a registered script
// that has not started yet, and resumes it when its wait is over.
void runFrames(int count = 1);

// Delivers a keyboard message to the registered callback, as the host does.
void keyDown(DWORD key, bool heldBefore = false);
void keyUp(DWORD key);

// Outfit helpers: the worn pieces of the player, and putting on or taking off by drawable.
std::vector<Piece>& worn(std::int32_t character);
void wear(std::int32_t character, std::uint32_t drawable, std::string_view category);
bool wears(std::int32_t character, std::uint32_t drawable);

// The calls made since the mark: `calls().size()` before an action, read back after it.
std::vector<GameCall> callsSince(std::size_t mark);
std::vector<std::string> callNamesSince(std::size_t mark);

// A line a person can read: name(arguments), names as text, floats as numbers, hashes in hex.
std::string describe(const GameCall& call);

}  // namespace sim
