#pragma once

#include <poll.h>

#include <chrono>
#include <span>

namespace quorax {

// Makes SIGHUP, SIGTERM, SIGINT and SIGQUIT end the call as a carrier loss: their handlers only
// record that one arrived. They stay blocked except inside the door's waits
// (PollOpenToHangup), so they never interrupt other work, and a wait cannot miss one that came
// just before it. SIGPIPE is ignored, so writing to a line whose other end is gone fails with
// EPIPE instead of ending the process, and SIGXFSZ, so a write past the file-size limit fails
// with EFBIG. A signal call that fails throws its Failure, here and in the functions below.
void InstallHangupSignals();

// True once one of those signals has arrived since the program started (or the last reset),
// whether its handler has run yet or it is still held back outside a wait. The first look
// after a wait that no signal ended costs no system call: the wait let them in to its end, so
// one that comes after is found by the next look or the next wait.
bool HangupSignalled();

// True once one of those signals has been delivered, which happens only inside a wait; found
// without a system call, for code that runs often between waits.
bool HangupRecorded();

// As HangupSignalled, but without a system call when HangupSignalled has found none and no
// wait has begun since: a pass of the door's input loop, which begins with HangupSignalled,
// then looks for a pending signal once, however many of its steps ask.
bool HangupSignalledUnlessJustLooked();

// Forgets an arrived signal, also one still held back; for tests that raise one on purpose.
void ResetHangupSignalled();

// Waits in ppoll(2) at most `timeout` for the entries' events, with the hang-up signals let
// through for the length of the wait only: one that arrived before the wait or arrives during
// it ends the wait at once. The number of entries with events; 0 at the timeout or when a
// signal ended the wait.
int PollOpenToHangup(std::span<pollfd> entries, std::chrono::milliseconds timeout);

}  // namespace quorax
