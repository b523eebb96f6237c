#include "platform/posix_dos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/files.h"
#include "platform/process/hangup_signals.h"
#include "platform/process/shell_process.h"
#include "platform/view/console_folder.h"
#include "platform/view/console_socket.h"
#include "platform/view/curses_terminal.h"
#include "platform/view/local_console.h"
#include "terminal/text.h"

namespace quorax {

namespace {

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

// While the shell runs, Ctrl-C and Ctrl-\ typed into it reach the whole foreground process
// group; the door ignores them, as system() does, and the shell gets them in full.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &interrupt_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~InterruptsIgnored() {
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

  // In the child before it runs the shell: the signals as the door found them.
  void RestoreInChild() const {
    ::sigaction(SIGINT, &interrupt_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// The sysop's setting that lets the door's group attach a console too.
bool GroupMayAttach() {
  const char* setting = std::getenv("QUORAX_CONSOLE_GROUP");
  if (setting == nullptr) return false;
  const std::string value = LowerCase(setting);
  return value == "1" || value == "yes" || value == "on";
}

}  // namespace

PosixDos::PosixDos(int argc, const char* const* argv) : commandLine_(JoinArguments(argc, argv)) {}

std::string PosixDos::EnvironmentValue(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

// A directory does not open as a file under DOS; a FIFO is opened without waiting for a writer.
bool PosixDos::FileExists(const std::string& path) const {
  if (IsBadFileName(path)) return false;
  const int descriptor =
      ::open(FindPathIgnoringCase(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return false;
  struct stat info {};
  const bool isFile = ::fstat(descriptor, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(descriptor);
  return isFile;
}

int PosixDos::RunShell(const std::string& command) {
  const std::string shell = ShellPath();
  if (attachableView_ != nullptr) return attachableView_->RunShell(shell, command);
  const InterruptsIgnored interrupts;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    interrupts.RestoreInChild();
    ExecShell(shell, command);
  }
  return WaitForExit(child);
}

void PosixDos::InstallHangupSignals() {
  quorax::InstallHangupSignals();
}

bool PosixDos::HangupSignalled() const {
  return quorax::HangupSignalled();
}

void PosixDos::OpenSysopView(LocalConsole& console, bool lineIsStandardIo) {
  if (!sysopTerminal_) sysopTerminal_ = MakeSysopTerminal(lineIsStandardIo, sysopViewProblem_);
  console.AttachTerminal(*sysopTerminal_);
}

// The view's terminal goes first: curses gives the screen back to what it showed before the
// view, and the text is written there.
void PosixDos::CloseSysopView(LocalConsole& console, std::string_view text) {
  console.DetachTerminal();
  attachableView_ = nullptr;
  sysopTerminal_.reset();
  // Nothing is left to do when standard output takes nothing.
  WriteAll(STDOUT_FILENO, text);
}

void PosixDos::OfferSysopView(LocalConsole& console, const SysopViewOffer& offer) {
  if (attachableView_ != nullptr || (sysopTerminal_ && !sysopTerminal_->Headless())) return;
  const bool groupAccess = GroupMayAttach();
  const std::string folder = ConsoleFolder();
  if (std::string problem = PrepareConsoleFolder(folder, groupAccess); !problem.empty()) {
    sysopViewOfferProblem_ = "no console can attach: " + problem;
    return;
  }
  std::unique_ptr<AttachableView> view =
      AttachableView::Open({.socketPath = ConsoleSocketPath(folder, offer.node),
                            .node = offer.node,
                            .groupAccess = groupAccess,
                            .summary = offer.summary});
  if (!view) return;
  console.AttachTerminal(*view);
  attachableView_ = view.get();
  sysopTerminal_ = std::move(view);
}

}  // namespace quorax
