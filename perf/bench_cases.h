// The benchmark cases: each the plug-in's own work for one frame or one toggle against the
// null game, beside four hand-written sides that make exactly the same host calls, with the
// same slot values:
//   - oracle: the bare host-call sequence with the game's answers known in advance, every
//     push written out; it reads no result and makes no test: the physical floor;
//   - same work: bare host calls that read every result and make every test the plug-in
//     must make (the key's entry, the equipped flag, the drawable compares), without gameCall;
//   - peer context / peer buffered: the plug-in's holster logic over an invoker written the
//     way mods commonly write one: a context object per call with a generic push<T>, handing
//     each slot over at once, or buffering the slots and handing them over in a loop.
#pragma once

#include <cstdint>
#include <span>

#include "plugin/holster/controller_state.h"

// Each side works on the case's controller state, as the plug-in's pass does.
using Side = void (*)(ControllerState&);

enum SideIndex { pluginSide, oracleSide, sameWorkSide, peerContextSide, peerBufferedSide, sideCount };
inline constexpr const char* sideNames[sideCount] = {"plugin", "oracle", "same_work", "peer_context",
                                                     "peer_buffered"};

struct BenchCase {
  const char* name;
  bool perFrame;    // runs every frame; a toggle runs once per key release
  void (*setUp)();  // puts the null game, the key table and the state in the case's state
  Side sides[sideCount];
};

std::span<const BenchCase> benchCases();

// The controller state the cases run on.
ControllerState& benchState();

// The toggle cases leave out the state file's write (measured apart), so they cannot run the
// controller's own toggle; they are held to it instead: true when each toggle case's plug-in
// side makes exactly the host calls of a released key and one controllerPass (with a state
// file to write), after the pass's player query and before its upkeep's own calls. Names each
// that does not.
bool togglesFollowTheController();

// What the sides share: the key release a toggle case starts from, delivered as the host
// delivers it.
void releaseHotkey();
