#pragma once

namespace quorax {

// Makes SIGHUP and SIGTERM end the call as a carrier loss: their handlers only record that one
// arrived, and they interrupt waits (no SA_RESTART) so the door notices at once. SIGPIPE is
// ignored, so writing to a line whose other end is gone fails with EPIPE instead of ending
// the process.
void InstallHangupSignals();

// True once SIGHUP or SIGTERM has arrived since the program started (or the last reset).
bool HangupSignalled();

// Forgets an arrived signal; for tests that raise one on purpose.
void ResetHangupSignalled();

}  // namespace quorax
