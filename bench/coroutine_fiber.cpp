// Coroutines as Windows fibers: the resumer's thread becomes a fiber once, and each resume
// and yield is one SwitchToFiber. A stopped body is simply never switched to again.
#include <windows.h>

#include "bench/coroutine.h"

namespace sim {

struct Coroutine {
  void (*body)() = nullptr;
  void* fiber = nullptr;
  void* resumer = nullptr;
  bool finished = false;
};

namespace {
Coroutine* current = nullptr;

void WINAPI runBody(void* parameter) {
  auto* c = static_cast<Coroutine*>(parameter);
  c->body();
  c->finished = true;
  SwitchToFiber(c->resumer);
}
}  // namespace

Coroutine* coroutineCreate(void (*body)()) {
  auto* c = new Coroutine;
  c->body = body;
  c->fiber = CreateFiber(1 << 20, runBody, c);
  return c;
}

bool coroutineResume(Coroutine* c) {
  if (c->finished) return false;
  if (!IsThreadAFiber()) ConvertThreadToFiber(nullptr);
  c->resumer = GetCurrentFiber();
  Coroutine* outer = current;
  current = c;
  SwitchToFiber(c->fiber);
  current = outer;
  return !c->finished;
}

void coroutineYield() { SwitchToFiber(current->resumer); }

bool insideCoroutine() { return current != nullptr; }

void coroutineDestroy(Coroutine* c) {
  if (c == nullptr) return;
  DeleteFiber(c->fiber);
  delete c;
}

}  // namespace sim
