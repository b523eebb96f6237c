#include "tools/console/console_attach.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"
#include "platform/view/console_socket.h"
#include "terminal/console_messages.h"
#include "tools/console/console_command.h"
#include "tools/console/door_trust.h"
#include "tools/console/raw_terminal.h"
#include "tools/console/shown_text.h"

namespace quorax {

namespace {

constexpr WindowSize kSmallestWindow{25, 80};
// How long the door may take to answer an attachment: it answers between two of its steps,
// and a step may wait a few seconds.
constexpr std::chrono::seconds kAnswerPatience{10};
// As much of a refusal as is shown: the door's own are one short line.
constexpr std::size_t kLongestRefusalShown = 200;

// How the attachment ended.
enum class Ending { kDetached, kDoorEnded, kConnectionLost, kSignal };

std::string NodeName(const ConsoleTarget& target) {
  return target.node ? "node " + std::to_string(*target.node) : target.path;
}

WindowSize TerminalSize() {
  winsize window{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return {};
  return {window.ws_row, window.ws_col};
}

bool Fits(const WindowSize& size) {
  return size.rows >= kSmallestWindow.rows && size.columns >= kSmallestWindow.columns;
}

std::string ConnectionProblem(const ConsoleTarget& target, int error) {
  const std::string node = NodeName(target);
  switch (error) {
    case ENOENT:
      return "no door is running on " + node + " (no socket at " + target.path + ").";
    case ECONNREFUSED:
      return "no door answers on " + node + " (" + target.path + " was left by a door that ended).";
    case EACCES:
    case EPERM:
      return "not allowed to attach to " + node + ": " + target.path + ": " + std::strerror(error) +
             ".";
    default:
      return "cannot reach " + node + ": " + target.path + ": " + std::strerror(error) + ".";
  }
}

bool SendMessage(int socket, ConsoleMessageKind kind, std::string_view payload = {}) {
  return WriteAll(socket, FrameConsoleMessage(kind, payload));
}

// The signals that end or resize the console, read as events instead of handled.
class ConsoleSignals {
 public:
  ConsoleSignals() {
    sigemptyset(&set_);
    for (int signal : {SIGWINCH, SIGHUP, SIGTERM, SIGINT}) sigaddset(&set_, signal);
    ::sigprocmask(SIG_BLOCK, &set_, &previous_);
    descriptor_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~ConsoleSignals() {
    if (descriptor_ >= 0) ::close(descriptor_);
    ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
  }
  ConsoleSignals(const ConsoleSignals&) = delete;
  ConsoleSignals& operator=(const ConsoleSignals&) = delete;

  int Descriptor() const { return descriptor_; }
  // The next signal that came, 0 when none.
  int Next() const {
    signalfd_siginfo info{};
    return ::read(descriptor_, &info, sizeof info) == sizeof info ? static_cast<int>(info.ssi_signo)
                                                                  : 0;
  }

 private:
  sigset_t set_{};
  sigset_t previous_{};
  int descriptor_ = -1;
};

// Reads what the door sent; false when the connection has ended.
bool ReceiveFromDoor(int socket, ConsoleMessageReader& reader) {
  std::array<char, 16384> chunk{};
  const ssize_t got = ::recv(socket, chunk.data(), chunk.size(), 0);
  if (got < 0) return errno == EINTR;
  if (got == 0) return false;
  reader.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  return !reader.Broken();
}

// The door's first answer: the view's first drawing, or why it refused.
std::optional<ConsoleMessage> AwaitAnswer(int socket, ConsoleMessageReader& reader) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
  for (;;) {
    if (std::optional<ConsoleMessage> message = reader.Next()) return message;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd entry{socket, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    if (!ReceiveFromDoor(socket, reader)) return std::nullopt;
  }
}

// Shows what the door sent until the connection ends; the ending it told, if any, with why the
// call ended in `reason`.
std::optional<Ending> ShowDoorMessages(ConsoleMessageReader& reader, std::string& reason) {
  while (std::optional<ConsoleMessage> message = reader.Next()) {
    if (message->kind == ConsoleMessageKind::kView) {
      WriteAll(STDOUT_FILENO, message->payload);
    } else if (message->kind == ConsoleMessageKind::kEnded) {
      reason = message->payload;
      return Ending::kDoorEnded;
    }
  }
  return std::nullopt;
}

// Why the call ended, as the door told it; the door's word is never shown itself.
std::string EndReasonText(std::string_view reason) {
  if (reason == kEndedBySysop) return ": the sysop dropped the caller (F8)";
  if (reason == kEndedByHangUp) return ": the caller hung up";
  if (reason == kEndedByTimeLimit) return ": the caller's time ran out";
  if (reason == kEndedByKeyboardTimeout) return ": the caller's keyboard was idle too long";
  return "";
}

// Sends the sysop's keys up to the detach key; true when it was pressed.
bool PassKeys(int socket) {
  std::array<char, 4096> keys{};
  const ssize_t got = ::read(STDIN_FILENO, keys.data(), keys.size());
  if (got <= 0) return got == 0;
  const std::string_view typed(keys.data(), static_cast<std::size_t>(got));
  const std::size_t detach = typed.find(kDetachKey);
  const std::string_view passed = typed.substr(0, detach);
  if (!passed.empty()) SendMessage(socket, ConsoleMessageKind::kKeys, passed);
  return detach != std::string_view::npos;
}

Ending Relay(int socket, ConsoleMessageReader& reader, const ConsoleSignals& signals,
             std::string& reason) {
  for (;;) {
    if (std::optional<Ending> told = ShowDoorMessages(reader, reason)) return *told;
    std::array<pollfd, 3> entries{
        {{STDIN_FILENO, POLLIN, 0}, {socket, POLLIN, 0}, {signals.Descriptor(), POLLIN, 0}}};
    if (::poll(entries.data(), entries.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return Ending::kConnectionLost;
    }
    if (entries[2].revents != 0) {
      const int signal = signals.Next();
      if (signal == SIGWINCH) {
        SendMessage(socket, ConsoleMessageKind::kWindowSize, EncodeWindowSize(TerminalSize()));
      } else if (signal != 0) {
        return Ending::kSignal;
      }
    }
    if (entries[1].revents != 0 && !ReceiveFromDoor(socket, reader)) {
      return ShowDoorMessages(reader, reason).value_or(Ending::kConnectionLost);
    }
    if (entries[0].revents != 0 && PassKeys(socket)) return Ending::kDetached;
  }
}

std::string EndingLine(Ending ending, const ConsoleTarget& target, std::string_view reason = {}) {
  const std::string node = NodeName(target);
  switch (ending) {
    case Ending::kDetached:
      return "detached from " + node + "; the call goes on.";
    case Ending::kDoorEnded:
      return "the door on " + node + " has ended" + EndReasonText(reason) + ".";
    case Ending::kSignal:
      return "ended by a signal; the call on " + node + " goes on.";
    default:
      return "the door on " + node + " closed the console.";
  }
}

int Attached(int socket, const ConsoleTarget& target, std::ostream& err) {
  ConsoleMessageReader reader;
  const std::optional<ConsoleMessage> answer = AwaitAnswer(socket, reader);
  if (!answer) {
    err << "quorax-console: " << NodeName(target) << " did not answer.\n";
    return kConsoleRefused;
  }
  if (answer->kind == ConsoleMessageKind::kRefused) {
    err << "quorax-console: refused: "
        << ShownText(std::string_view(answer->payload).substr(0, kLongestRefusalShown)) << "\n";
    return kConsoleRefused;
  }
  if (answer->kind != ConsoleMessageKind::kView) {
    err << "quorax-console: " << EndingLine(Ending::kConnectionLost, target) << "\n";
    return kConsoleRefused;
  }
  Ending ending{};
  std::string reason;
  {
    const ConsoleSignals signals;
    const RawTerminal raw;
    WriteAll(STDOUT_FILENO, answer->payload);
    ending = Relay(socket, reader, signals, reason);
  }
  err << "quorax-console: " << EndingLine(ending, target, reason) << "\n";
  return kConsoleDone;
}

}  // namespace

int AttachConsole(const ConsoleTarget& target, std::ostream& err) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    err << "quorax-console: attaching needs a terminal on standard input and output.\n";
    return kConsoleUsage;
  }
  const WindowSize size = TerminalSize();
  if (!Fits(size)) {
    err << "quorax-console: the terminal is " << size.columns << "x" << size.rows
        << "; the door's view needs at least 80x25.\n";
    return kConsoleRefused;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    err << "quorax-console: TERM is not set; set it to this terminal's type.\n";
    return kConsoleUsage;
  }
  const int socket = ConnectConsoleSocket(target.path);
  if (socket < 0) {
    err << "quorax-console: " << ConnectionProblem(target, errno) << "\n";
    return kConsoleRefused;
  }
  const FileDescriptor connection(socket);
  if (const std::string problem = DoorProblem(target.path, socket); !problem.empty()) {
    err << "quorax-console: not attaching to " << NodeName(target) << ": " << problem
        << "; nothing was sent.\n";
    return kConsoleRefused;
  }
  if (!SendMessage(socket, ConsoleMessageKind::kAttach, EncodeAttachRequest({size, type}))) {
    err << "quorax-console: " << EndingLine(Ending::kConnectionLost, target) << "\n";
    return kConsoleRefused;
  }
  return Attached(socket, target, err);
}

}  // namespace quorax
