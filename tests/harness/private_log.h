#pragma once

// A system log of the test's own: a datagram socket at /dev/log in a mount namespace whose /dev
// is a fresh tmpfs, so that a program run there logs to the test and the machine's own log is
// never touched.

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace quorax::testing {

// A child's exit code when it cannot make the namespace or the socket.
inline constexpr int kNoNamespace = 77;

// The socket at /dev/log of a private /dev, in a namespace of this process's own; -1 where none
// can be made.
inline int LogSocketInPrivateDev() {
  if (::unshare(CLONE_NEWNS) != 0) return -1;
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return -1;
  if (::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0) return -1;
  const int log = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "/dev/log");
  if (log < 0 || ::bind(log, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return log;
}

// The datagrams the log socket has received, one a line.
inline std::string ReceivedRecords(int log) {
  std::string records;
  char record[2048];
  for (ssize_t got; (got = ::recv(log, record, sizeof record, MSG_DONTWAIT)) > 0;) {
    records.append(record, static_cast<std::size_t>(got));
    records += '\n';
  }
  return records;
}

// Runs `steps` in a child with a log of its own and returns the records they left there, one a
// line; nothing where no namespace can be made.
inline std::optional<std::string> RecordsLoggedBy(const std::function<void()>& steps) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    const int log = LogSocketInPrivateDev();
    if (log < 0) ::_exit(kNoNamespace);
    steps();
    const std::string records = ReceivedRecords(log);
    ::_exit(::write(out[1], records.data(), records.size()) < 0 ? 1 : 0);
  }
  ::close(out[1]);
  std::string received;
  char chunk[4096];
  for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;) received.append(chunk, got);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) return std::nullopt;
  return received;
}

}  // namespace quorax::testing
