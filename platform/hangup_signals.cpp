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

// The signals that end the call as a hang-up: the BBS's or the system's SIGHUP and SIGTERM,
// and SIGINT and SIGQUIT, which a sysop's Ctrl-C or Ctrl-\ or a plain kill(1) sends, so that
// they too leave through the door exit, which restores the terminal.
constexpr int kHangupSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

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
  for (const int signal : kHangupSignals) sigaddset(&signals, signal);
  return signals;
}

// The thread's signal mask with the hang-up signals let through.
sigset_t MaskDuringWaits() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  for (const int signal : kHangupSignals) sigdelset(&mask, signal);
  return mask;
}

timespec DurationOf(std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(timeout);
  const auto nanoseconds = std::chrono::nanoseconds(timeout - seconds);
  return {static_cast<std::time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

void InstallHangupSignals() {
  for (const int signal : kHangupSignals) Handle(signal, RecordHangup);
  Handle(SIGPIPE, SIG_IGN);
  // A write past the file-size limit then fails with EFBIG and takes the fault path, which
  // cuts the line back and records the fault, instead of killing the door on the spot.
  Handle(SIGXFSZ, SIG_IGN);
  const sigset_t blocked = HangupSignals();
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

bool HangupSignalled() {
  if (hangupArrived != 0) return true;
  sigset_t pending;
  sigpending(&pending);
  for (const int signal : kHangupSignals) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  return false;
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
