#include "platform/hangup_signals.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <ctime>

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

sigset_t HangupSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// The thread's signal mask with the hang-up signals let through.
sigset_t MaskDuringWaits() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  sigdelset(&mask, SIGHUP);
  sigdelset(&mask, SIGTERM);
  return mask;
}

timespec DurationOf(std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
  const auto nanoseconds = std::chrono::nanoseconds(timeout - seconds);
  return {static_cast<std::time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

void InstallHangupSignals() {
  Handle(SIGHUP, RecordHangup);
  Handle(SIGTERM, RecordHangup);
  Handle(SIGPIPE, SIG_IGN);
  const sigset_t blocked = HangupSignals();
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

bool HangupSignalled() {
  if (hangupArrived != 0) return true;
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGHUP) == 1 || sigismember(&pending, SIGTERM) == 1;
}

void ResetHangupSignalled() {
  const sigset_t signals = HangupSignals();
  const timespec now{0, 0};
  while (sigtimedwait(&signals, nullptr, &now) > 0) continue;
  hangupArrived = 0;
}

int PollOpenToHangup(std::span<pollfd> entries, std::chrono::milliseconds timeout) {
  // The signals are blocked here, so one that has been handled is seen before the wait, and
  // one still held back is delivered by ppoll as the wait begins.
  if (hangupArrived != 0) return 0;
  const sigset_t mask = MaskDuringWaits();
  const timespec duration = DurationOf(std::max(timeout, std::chrono::milliseconds(0)));
  const int ready = ppoll(entries.data(), entries.size(), &duration, &mask);
  return ready < 0 ? 0 : ready;
}

}  // namespace quorax
