#include "platform/process/hangup_signals.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/process/failure.h"

namespace quorax {

namespace {

// Set by the hang-up signals' handler, read and cleared by the door: a handler can safely do
// no more than set a flag. The only other state signal handlers touch is what the crash
// handlers of curses_terminal.cpp and console_socket.cpp read, written before they go in.
volatile std::sig_atomic_t hangupArrived = 0;

// HangupSignalled has found no signal pending, and no wait has begun since.
bool justLookedInVain = false;

// A wait has ended with the hang-up signals let through to its end, and none came: nothing is
// pending that a look right after it could find.
bool waitEndedQuiet = false;

void RecordHangup(int) {
  hangupArrived = 1;
}

// The signals that end the call as a hang-up: the BBS's or the system's SIGHUP and SIGTERM,
// and SIGINT and SIGQUIT, which a sysop's Ctrl-C or Ctrl-\ or a plain kill(1) sends, so that
// they too leave through the door exit, which restores the terminal.
constexpr int kHangupSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

// A signal call that fails is a failure of the door, never silence.
[[noreturn]] void FailSignalCall(int error) {
  throw Failure{FailureCodeFromErrno(error), 0};
}

void SetThreadMask(int how, const sigset_t* signals, sigset_t* previous) {
  const int error = pthread_sigmask(how, signals, previous);
  if (error != 0) FailSignalCall(error);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  if (sigaction(signal, &action, nullptr) != 0) FailSignalCall(errno);
}

sigset_t HangupSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : kHangupSignals) sigaddset(&signals, signal);
  return signals;
}

// The thread's signal mask with the hang-up signals let through.
sigset_t MaskLettingHangupsThrough() {
  sigset_t mask;
  SetThreadMask(SIG_BLOCK, nullptr, &mask);
  for (const int signal : kHangupSignals) sigdelset(&mask, signal);
  return mask;
}

// The mask of the door's waits, taken once the signals are installed, so that a wait costs no
// system call of its own besides ppoll.
struct WaitMask {
  sigset_t mask;
  bool taken = false;
};
WaitMask waitMask;

sigset_t MaskDuringWaits() {
  return waitMask.taken ? waitMask.mask : MaskLettingHangupsThrough();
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
  SetThreadMask(SIG_BLOCK, &blocked, nullptr);
  waitMask = {MaskLettingHangupsThrough(), true};
}

bool HangupRecorded() {
  return hangupArrived != 0;
}

bool HangupSignalled() {
  if (hangupArrived != 0) return true;
  if (std::exchange(waitEndedQuiet, false)) {
    justLookedInVain = true;
    return false;
  }
  sigset_t pending;
  if (sigpending(&pending) != 0) FailSignalCall(errno);
  for (const int signal : kHangupSignals) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  justLookedInVain = true;
  return false;
}

bool HangupSignalledUnlessJustLooked() {
  return hangupArrived != 0 || (!justLookedInVain && HangupSignalled());
}

void ResetHangupSignalled() {
  const sigset_t signals = HangupSignals();
  const timespec now{0, 0};
  while (sigtimedwait(&signals, nullptr, &now) > 0) continue;
  hangupArrived = 0;
  justLookedInVain = false;
  waitEndedQuiet = false;
}

int PollOpenToHangup(std::span<pollfd> entries, std::chrono::milliseconds timeout) {
  // The signals are blocked here, so one that has been handled is seen before the wait, and
  // one still held back is delivered by ppoll as the wait begins.
  if (hangupArrived != 0) return 0;
  justLookedInVain = false;
  const sigset_t mask = MaskDuringWaits();
  const timespec duration = DurationOf(std::max(timeout, std::chrono::milliseconds(0)));
  const int ready = ppoll(entries.data(), entries.size(), &duration, &mask);
  waitEndedQuiet = hangupArrived == 0;
  return ready < 0 ? 0 : ready;
}

}  // namespace quorax
