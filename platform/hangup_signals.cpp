#include "platform/hangup_signals.h"

#include <csignal>

namespace quorax {

namespace {

// The one mutable global: a signal handler can do nothing else safely.
volatile std::sig_atomic_t hangupArrived = 0;

void RecordHangup(int) {
  hangupArrived = 1;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallHangupSignals() {
  Handle(SIGHUP, RecordHangup);
  Handle(SIGTERM, RecordHangup);
  Handle(SIGPIPE, SIG_IGN);
}

bool HangupSignalled() {
  return hangupArrived != 0;
}

void ResetHangupSignalled() {
  hangupArrived = 0;
}

}  // namespace quorax
