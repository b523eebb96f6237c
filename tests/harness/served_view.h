#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/process/hangup_signals.h"
#include "platform/process/shell_process.h"
#include "platform/view/attachable_view.h"
#include "platform/view/console_socket.h"
#include "platform/view/local_console.h"
#include "terminal/console_messages.h"
#include "tests/harness/child_process.h"

namespace quorax::testing {

// True when the file at `path` exists within a few seconds.
inline bool AppearsSoon(const std::string& path) {
  struct stat info {};
  for (int look = 0; look < 250; ++look) {
    if (::lstat(path.c_str(), &info) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// What the door in a ServedView does with the keys an attached console sends.
//   any key  shown as KEY and its bytes in hex (KEY-00-48) on a row of its own below row 12
//   q        ends the door (the view goes, as at the end of a call)
//   s        runs `shellCommand` on the console's terminal and shows STATUS and its status
//   c        churns: from then on the whole view is written anew on every pass
struct ServedViewSettings {
  std::string socketPath;
  int node = 1;
  bool groupAccess = false;
  CallSummary summary{0, 45, "JOHN SMITH"};
  std::string shellCommand = "echo SHELL-RAN-$((6*7)); exit 3";
  std::chrono::milliseconds shellGrace = kShellGrace;
};

// The exit code of a ServedView whose door a hang-up signal ended.
inline constexpr int kServedViewHungUp = 50;

// A door of the test's own in a child process with standard input and output on /dev/null:
// an AttachableView on the settings' socket showing "VIEW READY" at row 3 and "BOTTOM ROW" at
// row 25, served whenever its descriptor is ready. A hang-up signal ends it as it ends a door
// (kServedViewHungUp). It goes when the object does.
class ServedView {
 public:
  explicit ServedView(ServedViewSettings settings) : settings_(std::move(settings)) {
    child_ = ::fork();
    if (child_ == 0) {
      ::alarm(20);
      PutOnStandardIo("/dev/null");
      ::_exit(Serve());
    }
  }
  ~ServedView() {
    if (child_ > 0 && !ended_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  ServedView(const ServedView&) = delete;
  ServedView& operator=(const ServedView&) = delete;

  pid_t Id() const { return child_; }
  bool Ready() const { return AppearsSoon(settings_.socketPath); }
  // How the child ended (as ChildProgram::ExitCode gives it), -1 when it still runs after a
  // few seconds.
  int ExitCode() {
    for (int look = 0; look < 500; ++look) {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

 private:
  int Serve() const {
    const CallSummary summary = settings_.summary;
    InstallHangupSignals();
    std::unique_ptr<AttachableView> view =
        AttachableView::Open({.socketPath = settings_.socketPath,
                              .node = settings_.node,
                              .groupAccess = settings_.groupAccess,
                              .summary = [summary] { return summary; },
                              .shellGrace = settings_.shellGrace});
    if (!view) return 90;
    LocalConsole console;
    console.AttachTerminal(*view);
    console.PutText(3, 1, "VIEW READY", 0x07);
    console.PutText(25, 1, "BOTTOM ROW", 0x70);
    bool churning = false;
    int keysShown = 0;
    for (int pass = 0;; ++pass) {
      // As the door's waits do: what changed is drawn before the next wait.
      console.ShowChanges();
      if (HangupSignalled()) return kServedViewHungUp;
      pollfd entry{view->PollDescriptor(), POLLIN, 0};
      PollOpenToHangup({&entry, 1}, std::chrono::milliseconds(churning ? 0 : 100));
      const std::string key = console.ReadLocalKey();
      if (churning) {
        for (int row = 1; row <= 23; ++row) {
          console.PutText(row, 1, std::string(80, static_cast<char>('A' + (pass + row) % 26)),
                          static_cast<uint8_t>(1 + pass % 15));
        }
      }
      if (key.empty()) continue;
      if (key == "q") return 0;
      // The call ends as on a hang-up, told to the console.
      if (key == "h") {
        view->TellEnding(kEndedByHangUp);
        return 0;
      }
      if (key == "c") churning = true;
      if (key == "s") {
        console.Terminal().Suspend();
        const int status = view->RunShell("/bin/sh", settings_.shellCommand);
        console.Terminal().Resume();
        console.PutText(11, 1, "STATUS " + std::to_string(status), 0x07);
      }
      std::string shown = "KEY";
      for (char byte : key) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "-%02X", static_cast<unsigned char>(byte));
        shown += hex;
      }
      // A row of its own each time, so that the whole text is drawn, not what changed.
      console.PutText(12 + keysShown++ % 10, 1, shown, 0x07);
    }
  }

  ServedViewSettings settings_;
  pid_t child_ = -1;
  bool ended_ = false;
};

// A console of the test's own on a door's socket, speaking the console messages directly.
class TestConsole {
 public:
  explicit TestConsole(const std::string& path) : socket_(ConnectConsoleSocket(path)) {}
  ~TestConsole() { Close(); }
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  bool Connected() const { return socket_ >= 0; }
  void Close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }

  void SendBytes(std::string_view bytes) const {
    ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  void Send(ConsoleMessageKind kind, std::string_view payload = {}) const {
    SendBytes(FrameConsoleMessage(kind, payload));
  }
  void Attach(const std::string& type = "xterm") const {
    Send(ConsoleMessageKind::kAttach, EncodeAttachRequest({{25, 80}, type}));
  }

  // The next message, waiting a few seconds at most.
  std::optional<ConsoleMessage> Next() {
    for (;;) {
      if (std::optional<ConsoleMessage> message = reader_.Next()) return message;
      if (!ReceiveSome()) return std::nullopt;
    }
  }

  // Collects the view's drawing until it holds `text`; false when it does not come within a
  // few seconds or the door closes the connection first.
  bool ViewShows(std::string_view text) {
    while (drawn_.find(text) == std::string::npos) {
      const std::optional<ConsoleMessage> message = Next();
      if (!message) return false;
      if (message->kind == ConsoleMessageKind::kView) drawn_ += message->payload;
    }
    return true;
  }

  // True when the door closes the connection within a few seconds (after what it sent).
  bool ClosedByDoor() {
    while (ReceiveSome()) {
    }
    return closed_;
  }

 private:
  bool ReceiveSome() {
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, 5000) <= 0) return false;
    char chunk[16384];
    const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
    if (got <= 0) {
      closed_ = true;
      return false;
    }
    reader_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
    return true;
  }

  int socket_;
  ConsoleMessageReader reader_;
  std::string drawn_;
  bool closed_ = false;
};

}  // namespace quorax::testing
