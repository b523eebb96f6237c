#include "platform/view/attachable_view.h"

#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/process/hangup_signals.h"
#include "platform/process/shell_process.h"

namespace quorax {

namespace {

// Consoles that have connected but not yet said what they want; one more pushes out the
// oldest, so silent connections cannot pile up.
constexpr std::size_t kMostNewcomers = 4;
// Connections taken per look, so that a flood of them cannot keep the door here.
constexpr int kMostAcceptedPerLook = 8;
// The shell's output relayed per look, so that a shell that writes without end cannot keep the
// door here.
constexpr std::size_t kLargestShellOutputPiece = std::size_t{256} << 10;
// Descriptors a look takes the readiness of at once: the listener, the shell's output, the
// console and the newcomers.
constexpr int kMostReadyPerLook = 8;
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
  drawn_ = true;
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

// The attached console first: one that has just gone makes room for a newcomer. A wait that
// has just found nothing ready spares one look.
void AttachableView::Serve() {
  if (std::exchange(readiness_, Readiness::kUnknown) == Readiness::kQuiet) return;
  const ReadyNow ready = LookWhatIsReady();
  if (ready.console) ServeConsole();
  if (ready.listener) AcceptConnections();
  if (ready.newcomers) ServeNewcomers();
  shellOutputReady_ = shellOutputReady_ || ready.shellOutput;
  Relay();
}

AttachableView::ReadyNow AttachableView::LookWhatIsReady() const {
  std::array<epoll_event, kMostReadyPerLook> events{};
  const int count = ::epoll_wait(events_.get(), events.data(), kMostReadyPerLook, 0);
  ReadyNow ready;
  for (int i = 0; i < count; ++i) {
    const int descriptor = events[static_cast<std::size_t>(i)].data.fd;
    if (console_ && descriptor == console_->Descriptor()) {
      ready.console = true;
    } else if (descriptor == listener_->Descriptor()) {
      ready.listener = true;
    } else if (descriptor == pty_->Master()) {
      ready.shellOutput = true;
    } else {
      ready.newcomers = true;
    }
  }
  // More descriptors ready than one look takes: the newcomers may be among those left.
  if (count == kMostReadyPerLook) ready.newcomers = true;
  return ready;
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
  curses_ = CursesTerminal::OpenOnDevice(pty_->Slave(), pty_->Drawing(), request.terminalType,
                                         request.size.rows, request.size.columns);
  if (!curses_) {
    pty_->Flush();
    Refuse(std::move(link),
           "the door cannot drive a terminal of type " + request.terminalType + ".");
    return;
  }
  size_ = request.size;
  suspended_ = false;
  keysTyped_ = false;
  console_ = std::move(link);
  consoleOutputWatched_ = false;
  Watch(console_->Descriptor(), EPOLLIN | EPOLLRDHUP);
  if (screen_ != nullptr) curses_->Show(*screen_);
  drawn_ = true;
  Relay();
}

// Of the window sizes a look brings, only the last counts: a window's edge dragged across the
// screen redraws the view once.
void AttachableView::ServeConsole() {
  if (!console_) return;
  if (!console_->Receive()) return Detach();
  std::optional<WindowSize> resized;
  while (console_) {
    const std::optional<ConsoleMessage> message = console_->Next();
    if (!message) {
      if (console_->Broken()) Detach();
      break;
    }
    if (message->kind != ConsoleMessageKind::kWindowSize) {
      TakeConsoleMessage(*message);
      continue;
    }
    resized = DecodeWindowSize(message->payload);
    if (!resized || !IsUsableSize(*resized)) return Detach();
  }
  if (console_ && resized) Resize(*resized);
}

void AttachableView::TakeConsoleMessage(const ConsoleMessage& message) {
  if (message.kind != ConsoleMessageKind::kKeys) return Detach();
  pty_->TypeKeys(message.payload);
  keysTyped_ = true;
}

void AttachableView::Resize(const WindowSize& size) {
  size_ = size;
  pty_->Resize(size_);
  if (suspended_) {
    resizedWhileSuspended_ = true;
  } else if (curses_) {
    curses_->Resize(size_.rows, size_.columns);
    drawn_ = true;
  }
}

// Hands what the view drew and the shell wrote to the console; without one it is dropped.
void AttachableView::Relay() {
  std::string drawn;
  if (std::exchange(drawn_, false)) pty_->TakeDrawing(drawn);
  if (std::exchange(shellOutputReady_, false)) {
    pty_->TakeShellOutput(drawn, kLargestShellOutputPiece);
  }
  if (!console_) return;
  if (drawn.empty() && !console_->Queued()) return;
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
  console_.reset();
  curses_.reset();
  pty_->Flush();
}

void AttachableView::Show(const ScreenBuffer& screen) {
  screen_ = &screen;
  if (!console_) return;
  if (!suspended_) {
    curses_->Show(screen);
    drawn_ = true;
  }
  Relay();
}

// Curses is asked for keys only when some have been typed since it last found none.
std::string AttachableView::ReadKey() {
  Serve();
  if (!curses_ || suspended_ || !InputHeld()) return {};
  std::string key = curses_->ReadKey();
  keysTyped_ = keysTyped_ && !key.empty();
  // Curses draws the view anew when it finds the terminal resized among the keys.
  drawn_ = true;
  Relay();
  return key;
}

bool AttachableView::KeyWaiting() {
  Serve();
  if (!curses_ || suspended_ || !InputHeld()) return false;
  const bool waiting = curses_->KeyWaiting();
  keysTyped_ = waiting;
  drawn_ = true;
  Relay();
  return waiting;
}

void AttachableView::Bell() {
  if (!curses_ || suspended_) return;
  curses_->Bell();
  drawn_ = true;
  Relay();
}

void AttachableView::Suspend() {
  suspended_ = true;
  if (!curses_) return;
  curses_->Suspend();
  drawn_ = true;
  Relay();
}

void AttachableView::Resume() {
  suspended_ = false;
  if (!curses_) return;
  curses_->Resume();
  if (std::exchange(resizedWhileSuspended_, false)) curses_->Resize(size_.rows, size_.columns);
  drawn_ = true;
  Relay();
}

// The shell gets the terminal's line discipline as a new terminal has it, the view its own
// back afterwards.
int AttachableView::RunShell(const std::string& shell, const std::string& command) {
  if (!console_) return -1;
  pty_->EnterShellMode();
  const pid_t child = ::fork();
  if (child == 0) StartShellOn(pty_->Slave(), shell, command);
  int status = -1;
  if (child > 0) {
    shell_ = child;
    status = WaitForShell(child);
    shell_ = -1;
  }
  pty_->EnterViewMode();
  return status;
}

// Relays between the console and the shell until the shell ends. A console that goes, or a
// hang-up signal to the door, ends the shell; once a hang-up signal has come, the waits no
// longer let signals through (one recorded would end every wait at once).
int AttachableView::WaitForShell(pid_t shell) {
  const ChildExitWatch exitWatch(shell);
  std::optional<ShellHangUp> ending;
  for (;;) {
    Serve();
    if (const std::optional<int> status = exitWatch.ExitStatus()) return *status;
    const bool hungUp = HangupSignalled();
    if (!ending && (!console_ || hungUp)) {
      ending.emplace(-shell, settings_.shellGrace, pty_->Master());
    }
    const std::chrono::milliseconds timeout =
        ending ? std::min(exitWatch.Patience(), ending->Step()) : exitWatch.Patience();
    std::array<pollfd, 2> entries{
        {{events_.get(), POLLIN, 0}, {exitWatch.Descriptor(), POLLIN, 0}}};
    if (hungUp) {
      ::poll(entries.data(), entries.size(), static_cast<int>(timeout.count()));
    } else {
      PollOpenToHangup(entries, timeout);
    }
  }
}

}  // namespace quorax
