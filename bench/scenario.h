// Plays a scenario, a small text file of steps, against a plug-in in the simulated host and
// prints a trace a person can read: each frame's game calls, error lines and the changes of
// the files it follows. The same interpreter runs in the native runner and, under Wine, with
// the real .asi.
//
// One step per line; '#' starts a comment. Text arguments are in double quotes with C escapes
// (\r \n \t \\ \" \xHH). Steps:
//   write PATH "TEXT"        create or replace a file in the game folder
//   delete PATH              remove a file
//   readonly PATH            make a file unwritable;  writable PATH  undoes it
//   load | unload | restart  load the plug-in; unload it; unload, new game, load
//   frames N                 run N frames
//   ms N                     move the millisecond clock on by N without a frame
//   clock N | clock-step N   set the game clock, or how far it moves each frame
//   clock-per-read N         the game clock also moves on by N after each read of it
//   dirty-results on|off     every result slot's high half all ones, or zero
//   release KEY | press KEY  deliver a key-up or key-down message
//   echo TEXT                print a line into the trace
//   expect file PATH "TEXT"  the file holds exactly these bytes;  expect missing PATH
//   expect errors N          N error lines since the last expect errors (or the start)
//   hold PATH SHARE          another program holds the file open, sharing none, read,
//                            read-write or read-write-delete;  unhold PATH  closes it
//   fault CALL [N]           the Nth (1st) plug-in file call CALL from now fails: open-read,
//                            open-update, create, read, write (half arrives), set-size,
//                            flush, close, replace, delete
//   vanish CALL [N] [PATH]   PATH, or the file the world follows (its plug-in's state file),
//                            is deleted just before that call
//   rename FROM TO           another program renames a file; the trace says if it could
//   expect open-files N      the plug-in holds N files open now
//   expect whole-error-lines every error write so far held exactly one whole line
//   expect text PATH "TEXT"  the file holds this text, whatever its line ends (CR LF or LF)
//   expect call NAME(ARG...) | expect no call NAME | expect calls N NAME
//                            the calls since the last step; * for an argument that does not matter
//   pool KIND [HANDLE...]    the entity pool of peds, vehicles, objects or pickups
//   global N int VALUE       a script global;  game-version N  what getGameVersion answers
//   kill-at N                the process ends at the N-th file call from now
//   watch PATH               the trace shows each change of the file, CR LF shown as LF
//   answer FUNCTION [for ARG...] VALUE... [then VALUE...]...
//                            what a game function answers instead of the model: VALUE is
//                            int N, float X, hash 0xH, string "TEXT", vector X Y Z, or
//                            out N VALUE (written through argument slot N); see
//                            bench/scenario_answers.h
//
// Numbers are decimal or 0x hex. A step that cannot be played as written stops the scenario
// with its line number. A world (bench/world.h) adds steps and expectations of its own: the
// holster world's (tests/holster_world/) set the player, the weapon and the outfit, wear and
// take off pieces, `show` what the player sees, `toggle-forever KEY` for the kill suites, and
// `expect worn` or `expect bare` pieces.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct Registrations;

struct ScenarioOptions {
  std::string pluginPath;  // the plug-in to load
  std::string gameFolder;  // working directory; a fresh temporary folder when empty
  bool keepGameFolder = false;
  bool slots = false;  // the trace adds every call's 64-bit slots and result slot in hex
  bool host = false;   // the trace adds the host events: waits, registrations, entry calls
  bool refuseUnknown = false;        // a call of a function nobody knows is a breach
  // A script resumed longer than this without scriptWait, or making more game calls, ends
  // the run with a breach.
  std::uint32_t waitBudgetMs = 60000;
  std::uint64_t callBudget = 100000;
  bool strictAnswers = false;  // an answer that never matched a call fails the run
  std::vector<std::string> natives;  // the database files read into the catalogue
  // The world to play in: a registered world's name, "none", or empty for the world of the
  // plug-in loaded (in the stand-in game: of a plug-in in `installFolder`, the game's own).
  std::string world;
  std::string installFolder;
  // Played in a game whose loader has loaded the plug-ins already: `load` is a no-op (and
  // `unload` and `restart` are refused), the scenario plays in the working directory, and
  // this is called once the game exists with what the plug-ins registered before it; the
  // lines it returns open the trace.
  std::function<std::vector<std::string>(const Registrations&)> loadedByTheGame;
};

// Plays the scenario file, writing the trace to `trace`. Returns 0 when every expectation
// held, 1 when one failed, 2 when the scenario could not be read or has a mistake.
int playScenario(const std::string& scenarioPath, const ScenarioOptions& options,
                 std::FILE* trace);

// Loads and unloads the plug-in `cycles` times in one game and prints the memory each cycle
// leaves behind and the median load time.
int measureLoadCycles(const std::string& pluginPath, int cycles);

// The stand-in game's command line: RDR2.exe [--slots] [--host] --scenario PATH
int gameMain(int argc, char** argv, const ScenarioOptions& inGame);

// The runner's command line, the same in both builds:
//   quorvantellisade-sim --plugin PATH [--world NAME|none] [--game-folder DIR] [--keep] ... SCENARIO...
int scenarioMain(int argc, char** argv);

}  // namespace sim
