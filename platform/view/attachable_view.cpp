#include "platform/view/attachable_view.h"

#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/process/shell_process.h"

namespace quorax {

namespace {

// Consoles that have connected but not yet said what they want; one more pushes out the
// oldest, so silent connections cannot pile up.
constexpr std::size_t kMostNewcomers = 4;
// Connections taken per look, so that a flood of them cannot keep the door here.
constexpr int kMostAcceptedPerLook = 8;
// What the view's pseudo-terminal can hold is far below this: one look drains it.
constexpr std::size_t kLargestDrawnPiece = std::size_t{256} << 10;
constexpr int kLargestWindowSide = 1000;

bool IsUsableSize(const WindowSize& size) {
  return size.rows > 0 && size.columns > 0 && size.rows <= kLargestWindowSide &&
         size.columns <= kLargestWindowSide;
}

std::string NodeText(int node) {
  return "node " + std::to_string(node);
}

// The shell's own session on the view's terminal, so that its job control and its signals
// stay off the door.
[[noreturn]] void StartShellOn(int terminal, const std::string& shell, const std::string& command) {
  ::setsid();
  ::ioctl(terminal, TIOCSCTTY, 0);
  for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(terminal, standard);
  ExecShell(shell, command);
}

}  // namespace

std::unique_ptr<AttachableView> AttachableView::Open(Settings settings) {
  std::unique_ptr<ViewPty> pty = ViewPty::Open();
  if (!pty) return nullptr;
  std::unique_ptr<ConsoleListener> listener =
      ConsoleListener::Open(settings.socketPath, settings.groupAccess);
  if (!listener) return nullptr;
  FileDescriptor events(::epoll_create1(EPOLL_CLOEXEC));
  if (events.get() < 0) return nullptr;
  auto view = std::unique_ptr<AttachableView>(new AttachableView(
      std::move(settings), std::move(pty), std::move(listener), std::move(events)));
  view->Watch(view->listener_->Descriptor(), EPOLLIN);
  view->Watch(view->pty_->Master(), EPOLLIN);
  return view;
}

AttachableView::AttachableView(Settings settings, std::unique_ptr<ViewPty> pty,
                               std::unique_ptr<ConsoleListener> listener, FileDescriptor events)
    : settings_(std::move(settings)),
      pty_(std::move(pty)),
      listener_(std::move(listener)),
      events_(std::move(events)) {}

// The view's own end of full-screen mode goes first, then the word that the door is gone.
AttachableView::~AttachableView() {
  if (!console_) return;
  curses_.reset();
  Relay();
  if (console_) console_->Send(ConsoleMessageKind::kEnded, ending_);
}

void AttachableView::Watch(int descriptor, uint32_t events) const {
  epoll_event event{};
  event.events = events;
  event.data.fd = descriptor;
  if (::epoll_ctl(events_.get(), EPOLL_CTL_ADD, descriptor, &event) != 0 && errno == EEXIST) {
    ::epoll_ctl(events_.get(), EPOLL_CTL_MOD, descriptor, &event);
  }
}

void AttachableView::Unwatch(int descriptor) const {
  ::epoll_ctl(events_.get(), EPOLL_CTL_DEL, descriptor, nullptr);
}

// The attached console first: one that has just gone makes room for a newcomer.
void AttachableView::Serve() {
  ServeConsole();
  AcceptConnections();
  ServeNewcomers();
  Relay();
}

void AttachableView::AcceptConnections() {
  for (int taken = 0; taken < kMostAcceptedPerLook; ++taken) {
    const int descriptor = listener_->Accept();
    if (descriptor < 0) return;
    auto link = std::make_unique<ConsoleLink>(descriptor);
    if (!PeerMayAttach(descriptor, settings_.groupAccess)) {
      Refuse(std::move(link),
             "only the door's user may attach to " + NodeText(settings_.node) + ".");
      continue;
    }
    if (newcomers_.size() == kMostNewcomers) {
      Unwatch(newcomers_.front()->Descriptor());
      newcomers_.erase(newcomers_.begin());
    }
    Watch(descriptor, EPOLLIN | EPOLLRDHUP);
    newcomers_.push_back(std::move(link));
  }
}

void AttachableView::ServeNewcomers() {
  for (std::size_t i = 0; i < newcomers_.size();) {
    ConsoleLink& link = *newcomers_[i];
    const bool open = link.Receive();
    std::optional<ConsoleMessage> first = open ? link.Next() : std::nullopt;
    if (open && !first && !link.Broken()) {
      ++i;
      continue;
    }
    std::unique_ptr<ConsoleLink> taken = std::move(newcomers_[i]);
    newcomers_.erase(newcomers_.begin() + static_cast<std::ptrdiff_t>(i));
    Unwatch(taken->Descriptor());
    if (first) Answer(std::move(taken), *first);
  }
}

void AttachableView::Answer(std::unique_ptr<ConsoleLink> link, const ConsoleMessage& first) {
  if (first.kind == ConsoleMessageKind::kQuery) {
    CallSummary summary = settings_.summary ? settings_.summary() : CallSummary{};
    summary.node = settings_.node;
    link->Send(ConsoleMessageKind::kSummary, EncodeCallSummary(summary));
    return;
  }
  if (first.kind != ConsoleMessageKind::kAttach) return;
  const std::optional<AttachRequest> request = DecodeAttachRequest(first.payload);
  if (!request || !IsUsableSize(request->size)) {
    Refuse(std::move(link), "the console's request was not understood.");
  } else if (console_ || shell_ > 0) {
    Refuse(std::move(link), NodeText(settings_.node) + " already has a console attached.");
  } else {
    Attach(std::move(link), *request);
  }
}

void AttachableView::Refuse(std::unique_ptr<ConsoleLink> link, const std::string& reason) {
  link->Send(ConsoleMessageKind::kRefused, reason);
}

// A fresh curses session for the console's terminal type and size: its first drawing is the
// whole view as it is now.
void AttachableView::Attach(std::unique_ptr<ConsoleLink> link, const AttachRequest& request) {
  pty_->Flush();
  pty_->Resize(request.size);
  curses_ = CursesTerminal::OpenOnDevice(pty_->Slave(), request.terminalType);
  if (!curses_) {
    pty_->Flush();
    Refuse(std::move(link),
           "the door cannot drive a terminal of type " + request.terminalType + ".");
    return;
  }
  size_ = request.size;
  suspended_ = false;
  console_ = std::move(link);
  consoleOutputWatched_ = false;
  Watch(console_->Descriptor(), EPOLLIN | EPOLLRDHUP);
  Watch(pty_->Slave(), EPOLLIN);
  if (screen_ != nullptr) curses_->Show(*screen_);
  Relay();
}

void AttachableView::ServeConsole() {
  if (!console_) return;
  if (!console_->Receive()) return Detach();
  while (console_) {
    const std::optional<ConsoleMessage> message = console_->Next();
    if (!message) {
      if (console_->Broken()) Detach();
      return;
    }
    TakeConsoleMessage(*message);
  }
}

void AttachableView::TakeConsoleMessage(const ConsoleMessage& message) {
  if (message.kind == ConsoleMessageKind::kKeys) {
    pty_->TypeKeys(message.payload);
    return;
  }
  const std::optional<WindowSize> size = DecodeWindowSize(message.payload);
  if (message.kind != ConsoleMessageKind::kWindowSize || !size || !IsUsableSize(*size)) {
    return Detach();
  }
  size_ = *size;
  pty_->Resize(size_);
  if (suspended_) {
    resizedWhileSuspended_ = true;
  } else if (curses_) {
    curses_->Resize(size_.rows, size_.columns);
  }
}

// Hands what the view drew to the console; without one it is dropped.
void AttachableView::Relay() {
  std::string drawn;
  pty_->TakeDrawn(drawn, kLargestDrawnPiece);
  if (!console_) return;
  const bool kept =
      drawn.empty() ? console_->Flush() : console_->Send(ConsoleMessageKind::kView, drawn);
  if (!kept) return Detach();
  WatchConsoleOutput();
}

// The console's socket is watched for room only while output waits for it.
void AttachableView::WatchConsoleOutput() {
  if (console_->Queued() == consoleOutputWatched_) return;
  consoleOutputWatched_ = console_->Queued();
  Watch(console_->Descriptor(),
        EPOLLIN | EPOLLRDHUP | (consoleOutputWatched_ ? uint32_t{EPOLLOUT} : 0));
}

void AttachableView::Detach() {
  if (!console_) return;
  Unwatch(console_->Descriptor());
  Unwatch(pty_->Slave());
  console_.reset();
  curses_.reset();
  pty_->Flush();
  if (shell_ > 0) ::kill(-shell_, SIGHUP);
}

void AttachableView::Show(const ScreenBuffer& screen) {
  screen_ = &screen;
  if (!console_) return;
  if (!suspended_) curses_->Show(screen);
  Relay();
}

std::string AttachableView::ReadKey() {
  Serve();
  if (!curses_ || suspended_) return {};
  std::string key = curses_->ReadKey();
  Relay();
  return key;
}

bool AttachableView::KeyWaiting() {
  Serve();
  if (!curses_ || suspended_) return false;
  const bool waiting = curses_->KeyWaiting();
  Relay();
  return waiting;
}

void AttachableView::Bell() {
  if (!curses_ || suspended_) return;
  curses_->Bell();
  Relay();
}

void AttachableView::Suspend() {
  suspended_ = true;
  if (!curses_) return;
  curses_->Suspend();
  Relay();
}

void AttachableView::Resume() {
  suspended_ = false;
  if (!curses_) return;
  curses_->Resume();
  if (std::exchange(resizedWhileSuspended_, false)) curses_->Resize(size_.rows, size_.columns);
  Relay();
}

int AttachableView::RunShell(const std::string& shell, const std::string& command) {
  if (!console_) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) StartShellOn(pty_->Slave(), shell, command);
  shell_ = child;
  // The shell reads the keys now; the door would only see them waiting.
  Unwatch(pty_->Slave());
  const int status = WaitForShell(child);
  shell_ = -1;
  if (console_) Watch(pty_->Slave(), EPOLLIN);
  return status;
}

// Relays between the console and the shell until the shell ends. A descriptor of the child
// (pidfd) ends the wait when it does; without one the wait looks again ten times a second.
int AttachableView::WaitForShell(pid_t shell) {
  const FileDescriptor exitWatch(static_cast<int>(::syscall(SYS_pidfd_open, shell, 0)));
  const bool exitWatched = exitWatch.get() >= 0;
  for (;;) {
    Serve();
    int status = 0;
    const pid_t ended = ::waitpid(shell, &status, WNOHANG);
    if (ended == shell) return ExitStatusOf(status);
    if (ended < 0 && errno != EINTR) return -1;
    std::array<pollfd, 2> entries{{{events_.get(), POLLIN, 0}, {exitWatch.get(), POLLIN, 0}}};
    ::poll(entries.data(), exitWatched ? 2 : 1, exitWatched ? -1 : 100);
  }
}

}  // namespace quorax
