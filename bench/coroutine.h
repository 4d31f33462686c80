// A stackful coroutine for the simulated host: the script body runs on its own stack and
// gives control back at every scriptWait, as in the host's script context. The native build
// hands off between two threads (clean under the sanitizers); the Windows build uses fibers.
#pragma once

namespace sim {

struct Coroutine;

// Makes a coroutine that will run `body` at its first resume.
Coroutine* coroutineCreate(void (*body)());

// Runs the body until it yields or ends; returns false once the body has ended.
bool coroutineResume(Coroutine* coroutine);

// Called from inside the body: gives control back to the resumer until the next resume.
void coroutineYield();

// True while the caller runs inside a coroutine's body.
bool insideCoroutine();

// Ends the coroutine. A body suspended in coroutineYield is stopped there for good.
void coroutineDestroy(Coroutine* coroutine);

}  // namespace sim
