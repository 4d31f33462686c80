// The call protocol the plug-in must keep with the host, and what the simulated host does when
// it is broken. A real host would crash, hang or misread the game's arguments; the simulated
// one stops the run with a message that names the breach, the frame and the call, so a fault
// in the plug-in cannot pass a test by luck.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sim {

enum class Breach {
  pushWithoutInit,       // nativePush64 with no call begun by nativeInit
  callWithoutInit,       // nativeCall with no call begun
  nestedCall,            // nativeInit while another call is still being built
  tooManySlots,          // more than 17 argument slots in one call
  wrongSlotCount,        // a known game function called with another number of slots
  waitOutsideScript,     // scriptWait outside the script body
  hostCallFromEntry,     // a game call or a wait from DllMain
  hostCallFromKeyboard,  // a game call or a wait from the keyboard callback
  callAfterUnregister,   // a game call or a wait after scriptUnregister
  callBeforeGame,        // a game call or a wait before any game exists (from a loader's load)
  uncataloguedCall,      // a function neither the game nor the catalogue knows (--unknown refuse)
  neverWaits,            // a script ran past its budget (time or game calls) without scriptWait
};

// The breach's name in messages.
const char* breachName(Breach breach);

// Called on every breach with the breach and the whole message. The default prints the
// message ("host: protocol breach: ...") to the standard output and standard error and ends
// the process with status 3; a test installs its own to see the breach instead.
using BreachHandler = std::function<void(Breach breach, const std::string& message)>;
struct ScopedBreachHandler {
  BreachHandler previous;
  explicit ScopedBreachHandler(BreachHandler handler);
  ~ScopedBreachHandler();
  ScopedBreachHandler(const ScopedBreachHandler&) = delete;
  ScopedBreachHandler& operator=(const ScopedBreachHandler&) = delete;
};

// Reports a breach: `call` names the host function or the game call concerned.
void breach(Breach what, std::uint64_t frame, const std::string& call);

// Marks, for the calling thread, that the plug-in's entry or its keyboard callback runs now:
// the host calls that come meanwhile are breaches.
enum class PluginCallback { none, entry, keyboard };
struct InsideCallback {
  PluginCallback previous;
  explicit InsideCallback(PluginCallback which);
  ~InsideCallback();
};
PluginCallback currentCallback();

}  // namespace sim
