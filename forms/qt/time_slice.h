#pragma once

namespace forms {

// Asks the kernel for the shortest time slice for this thread and the threads
// it starts later (they inherit it). A tap is timed by its key's stamp where
// the press has one on our clock; the others (Qt's own Wayland repeats, keys
// another X client sent, a display whose stamps are on another clock) are
// timed when their key-down is handled. For those, on a busy machine, a woken
// thread with a short slice preempts a running one sooner, so the handler
// reads the tick closer to the press. It costs no CPU share and needs no
// privilege. Kernels before Linux 6.12 ignore the request; nothing else
// depends on it, so a refusal is not an error.
void RequestShortTimeSlice();

}  // namespace forms
