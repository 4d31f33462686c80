// Coroutines as two threads that take turns: exactly one of them runs at any time, and each
// hand-off goes through one mutex, so everything the body did is visible to the resumer.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "bench/coroutine.h"
#include "bench/host_platform.h"

namespace sim {

namespace {
// Thrown inside a stopped body to unwind its stack; caught at the bottom of the body's thread.
struct CoroutineStopped {};
}  // namespace

struct Coroutine {
  void (*body)() = nullptr;
  std::mutex mutex;
  std::condition_variable turnChanged;
  bool bodysTurn = false;
  bool stopRequested = false;
  bool finished = false;
  std::thread thread;
};

namespace {
thread_local Coroutine* current = nullptr;

void giveTurnAndWait(Coroutine* c, bool toBody) {
  std::unique_lock lock(c->mutex);
  c->bodysTurn = toBody;
  c->turnChanged.notify_all();
  c->turnChanged.wait(lock, [&] { return c->bodysTurn != toBody || c->finished; });
}

void runBody(Coroutine* c) {
  current = c;
  crashStackForThisThread();  // a script that overflows its stack is reported as a crash
  {
    std::unique_lock lock(c->mutex);
    c->turnChanged.wait(lock, [&] { return c->bodysTurn; });
  }
  try {
    if (!c->stopRequested) c->body();
  } catch (const CoroutineStopped&) {
  }
  std::lock_guard lock(c->mutex);
  c->finished = true;
  c->bodysTurn = false;
  c->turnChanged.notify_all();
}
}  // namespace

Coroutine* coroutineCreate(void (*body)()) {
  auto* c = new Coroutine;
  c->body = body;
  c->thread = std::thread(runBody, c);
  return c;
}

bool coroutineResume(Coroutine* c) {
  if (c->finished) return false;
  giveTurnAndWait(c, true);
  std::lock_guard lock(c->mutex);
  return !c->finished;
}

void coroutineYield() {
  Coroutine* c = current;
  giveTurnAndWait(c, false);
  if (c->stopRequested) throw CoroutineStopped{};
}

bool insideCoroutine() { return current != nullptr; }

void coroutineDestroy(Coroutine* c) {
  if (c == nullptr) return;
  {
    std::lock_guard lock(c->mutex);
    c->stopRequested = true;
  }
  if (!c->finished) giveTurnAndWait(c, true);
  c->thread.join();
  delete c;
}

}  // namespace sim
