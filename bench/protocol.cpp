// The breach reports of the simulated host.
#include "bench/protocol.h"

#include <cstdio>
#include <cstdlib>
#include "bench/lock.h"

namespace sim {

namespace {

// Turns a breach into a message and hands it to the installed handler, or prints it and ends the
// process. The handler is shared by all threads under handlerLock, while the callback mark belongs
// to each thread. Both scoped types keep the earlier value and put it back, so nested ones must
// end in reverse order.
sim::Lock handlerLock;
BreachHandler handler;
thread_local PluginCallback inside = PluginCallback::none;

// Indexed by the value of Breach, so the order must follow the enum's.
const char* const names[] = {
    "nativePush64 without nativeInit",
    "nativeCall without nativeInit",
    "nativeInit while another call is open",
    "more than 17 argument slots",
    "a slot count other than the function's",
    "scriptWait outside the script body",
    "a host call from DllMain",
    "a host call from the keyboard callback",
    "a host call after scriptUnregister",
    "a host call before the game started",
    "a call of a function the catalogue does not know",
    "a script that never calls scriptWait",
};

}  // namespace

const char* breachName(Breach b) { return names[static_cast<int>(b)]; }

ScopedBreachHandler::ScopedBreachHandler(BreachHandler h) {
  std::lock_guard<sim::Lock> guard(handlerLock);
  previous = std::move(handler);
  handler = std::move(h);
}

ScopedBreachHandler::~ScopedBreachHandler() {
  std::lock_guard<sim::Lock> guard(handlerLock);
  handler = std::move(previous);
}

void breach(Breach what, std::uint64_t frame, const std::string& call) {
  const std::string message = std::string("host: protocol breach: ") + breachName(what) +
                              ", in frame " + std::to_string(frame) + ", at " + call;
  // Copied so that the handler runs without handlerLock held.
  BreachHandler h;
  {
    std::lock_guard<sim::Lock> guard(handlerLock);
    h = handler;
  }
  if (h) return h(what, message);
  std::printf("%s\n", message.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
  // Skips destructors and atexit handlers, and may drop buffered output, hence the fflush above.
  std::_Exit(3);
}

InsideCallback::InsideCallback(PluginCallback which) : previous(inside) { inside = which; }
InsideCallback::~InsideCallback() { inside = previous; }
PluginCallback currentCallback() { return inside; }

}  // namespace sim
