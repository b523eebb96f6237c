#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/process/shell_process.h"
#include "platform/view/console_link.h"
#include "platform/view/console_socket.h"
#include "platform/view/console_terminal.h"
#include "platform/view/curses_terminal.h"
#include "platform/view/view_pty.h"
#include "terminal/console_messages.h"

namespace quorax {

// The sysop's view for a door without a terminal of its own: a curses view on a
// pseudo-terminal the door holds, offered on the node's console socket. One console at a time
// attaches; it sees the view as it is, and its keys reach the door as local keys. Unattached,
// nothing is drawn and no keys come, as on a headless console. Everything runs in the door's
// own thread and never waits on a console: the listening socket, the console and the
// pseudo-terminal are served whenever the door looks for keys, and end its waits through one
// descriptor to poll.
class AttachableView final : public ConsoleTerminal {
 public:
  struct Settings {
    std::string socketPath;
    int node = 0;
    bool groupAccess = false;
    std::function<CallSummary()> summary;
    // How long the shell has after each signal when it is ended (see ShellHangUp).
    std::chrono::milliseconds shellGrace = kShellGrace;
  };

  // Nothing when the socket or the pseudo-terminal cannot be had.
  static std::unique_ptr<AttachableView> Open(Settings settings);
  // Tells an attached console that the door has ended, and removes the socket.
  ~AttachableView() override;
  AttachableView(const AttachableView&) = delete;
  AttachableView& operator=(const AttachableView&) = delete;

  void Show(const ScreenBuffer& screen) override;
  std::string ReadKey() override;
  bool KeyWaiting() override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  void TellEnding(std::string_view reason) override { ending_ = reason; }
  int PollDescriptor() const override { return events_.get(); }
  bool InputHeld() const override {
    return curses_ && !suspended_ && (keysTyped_ || curses_->InputHeld());
  }
  void TakeWaitResult(bool ready) const override {
    readiness_ = ready ? Readiness::kUnknown : Readiness::kQuiet;
  }

  // Runs the shell on the attached console's terminal and relays it until the shell ends; a
  // console that goes meanwhile, or a hang-up signal to the door, ends the shell's process
  // group (ShellHangUp). Its exit status as WaitForExit gives it; -1 when no console is
  // attached or the shell cannot be started.
  int RunShell(const std::string& shell, const std::string& command);

  bool Attached() const { return console_ != nullptr; }
  const std::string& SocketPath() const { return listener_->Path(); }
  // Serves what is ready of the socket, the console and the pseudo-terminal once, without
  // waiting.
  void Serve();

 private:
  // What the last wait found of the view's descriptor: nothing (quiet), so that one look can
  // skip it, or something or it cannot tell (unknown), so that the look finds out.
  enum class Readiness { kUnknown, kQuiet };
  // Which of the view's descriptors a look found ready.
  struct ReadyNow {
    bool console = false;
    bool listener = false;
    bool newcomers = false;
    bool shellOutput = false;
  };
  AttachableView(Settings settings, std::unique_ptr<ViewPty> pty,
                 std::unique_ptr<ConsoleListener> listener, FileDescriptor events);

  void AcceptConnections();
  void ServeNewcomers();
  void Answer(std::unique_ptr<ConsoleLink> link, const ConsoleMessage& first);
  void Attach(std::unique_ptr<ConsoleLink> link, const AttachRequest& request);
  ReadyNow LookWhatIsReady() const;
  void ServeConsole();
  void TakeConsoleMessage(const ConsoleMessage& message);
  void Resize(const WindowSize& size);
  void Relay();
  void Detach();
  void Refuse(std::unique_ptr<ConsoleLink> link, const std::string& reason);
  void Watch(int descriptor, uint32_t events) const;
  void Unwatch(int descriptor) const;
  void WatchConsoleOutput();
  int WaitForShell(pid_t shell);

  Settings settings_;
  std::unique_ptr<ViewPty> pty_;
  std::unique_ptr<ConsoleListener> listener_;
  FileDescriptor events_;
  std::vector<std::unique_ptr<ConsoleLink>> newcomers_;
  std::unique_ptr<ConsoleLink> console_;
  bool consoleOutputWatched_ = false;
  std::unique_ptr<CursesTerminal> curses_;
  const ScreenBuffer* screen_ = nullptr;
  WindowSize size_{};
  bool suspended_ = false;
  std::string ending_;  // why the call ends, for the console's last message
  bool resizedWhileSuspended_ = false;
  // Keys written to the pseudo-terminal that curses may not have taken yet.
  bool keysTyped_ = false;
  // Curses has drawn since the drawing was last relayed.
  bool drawn_ = false;
  bool shellOutputReady_ = false;
  mutable Readiness readiness_ = Readiness::kUnknown;
  pid_t shell_ = -1;
};

}  // namespace quorax
