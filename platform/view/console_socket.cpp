#include "platform/view/console_socket.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/process/crash_signals.h"

namespace quorax {

namespace {

constexpr std::string_view kSocketPrefix = "node";
constexpr int kBacklog = 4;

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A crash must not leave the socket for the next door to find stale; the handler only unlinks
// a path recorded beforehand.
std::array<char, sizeof(sockaddr_un::sun_path)> crashRemovalPath{};
volatile std::sig_atomic_t crashRemovalArmed = 0;
std::array<struct sigaction, kCrashSignals.size()> previousCrashActions{};

extern "C" void RemoveSocketOnCrash(int signal) {
  if (crashRemovalArmed != 0) ::unlink(crashRemovalPath.data());
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal) ::sigaction(signal, &previousCrashActions[i], nullptr);
  }
  std::raise(signal);
}

// A second listener in one process takes over the path; the actions kept to restore stay the
// ones found before the first, so the handler never restores itself and recurses.
void ArmCrashRemoval(const std::string& path) {
  std::memcpy(crashRemovalPath.data(), path.c_str(), path.size() + 1);
  if (crashRemovalArmed != 0) return;
  crashRemovalArmed = 1;
  struct sigaction action {};
  action.sa_handler = RemoveSocketOnCrash;
  action.sa_flags = SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    ::sigaction(kCrashSignals[i], &action, &previousCrashActions[i]);
  }
}

void DisarmCrashRemoval() {
  if (crashRemovalArmed == 0) return;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    ::sigaction(kCrashSignals[i], &previousCrashActions[i], nullptr);
  }
  crashRemovalArmed = 0;
}

// True when a live door listens at `path`: a connection is taken, or would be once its
// backlog has room.
bool SomebodyAnswers(const std::string& path) {
  const int probe = ConnectConsoleSocket(path, true);
  if (probe >= 0) {
    ::close(probe);
    return true;
  }
  return errno == EAGAIN || errno == EINPROGRESS;
}

// Removes a socket of the door's user left at `path` by a door that no longer answers; false
// when the path holds anything else, another user's socket or one a door still answers at.
bool ClearStaleSocket(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid() || SomebodyAnswers(path)) {
    return false;
  }
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool GroupListContains(int descriptor, gid_t group) {
  std::vector<gid_t> groups(64);
  socklen_t length = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &length) != 0) {
    if (errno != ERANGE) return false;
    groups.resize(length / sizeof(gid_t) + 1);
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &length) != 0) {
      return false;
    }
  }
  groups.resize(length / sizeof(gid_t));
  for (gid_t member : groups) {
    if (member == group) return true;
  }
  return false;
}

}  // namespace

// Without the slashes at its end, which would make the folder's last name follow a link.
std::string ConsoleFolder() {
  const char* chosen = std::getenv("QUORAX_CONSOLE_DIR");
  if (chosen == nullptr || *chosen == '\0') return "/tmp/quorax-" + std::to_string(::geteuid());
  std::string folder = chosen;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ConsoleSocketPath(const std::string& folder, int node) {
  return folder + "/" + std::string(kSocketPrefix) + std::to_string(node);
}

std::optional<int> NodeOfConsoleSocketName(std::string_view name) {
  if (!name.starts_with(kSocketPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kSocketPrefix.size());
  if (digits.empty() || digits.size() > 5 || digits.front() < '0' || digits.front() > '9') {
    return std::nullopt;
  }
  int node = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return node;
}

bool PeerMayAttach(int descriptor, bool groupAccess) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  if (peer.uid == ::geteuid()) return true;
  if (!groupAccess) return false;
  return peer.gid == ::getegid() || GroupListContains(descriptor, ::getegid());
}

std::optional<uid_t> PeerUser(int descriptor) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return std::nullopt;
  return peer.uid;
}

std::unique_ptr<ConsoleListener> ConsoleListener::Open(const std::string& path, bool groupAccess) {
  sockaddr_un address{};
  if (!MakeAddress(path, address) || !ClearStaleSocket(path)) return nullptr;
  FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return nullptr;
  struct stat info {};
  const bool listening =
      ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::chmod(path.c_str(), groupAccess ? 0660 : 0600) == 0 &&
      ::listen(listener.get(), kBacklog) == 0 && ::lstat(path.c_str(), &info) == 0;
  if (!listening) return nullptr;
  ArmCrashRemoval(path);
  return std::unique_ptr<ConsoleListener>(
      new ConsoleListener(std::move(listener), path, info.st_ino));
}

ConsoleListener::ConsoleListener(FileDescriptor descriptor, std::string path, ino_t inode)
    : descriptor_(std::move(descriptor)), path_(std::move(path)), inode_(inode) {}

// The file is removed only while it is still this listener's: a later door on the node may
// have replaced it.
ConsoleListener::~ConsoleListener() {
  DisarmCrashRemoval();
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_ino == inode_) ::unlink(path_.c_str());
}

int ConsoleListener::Accept() const {
  return ::accept4(descriptor_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

int ConnectConsoleSocket(const std::string& path, bool nonBlocking) {
  sockaddr_un address{};
  if (!MakeAddress(path, address)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int descriptor =
      ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (descriptor < 0) return -1;
  if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

}  // namespace quorax
