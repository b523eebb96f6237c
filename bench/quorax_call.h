#pragma once

// The built quorax program with a caller on a pseudo-terminal, for the benchmarks that measure
// what a caller feels: the benchmark holds the caller's end of the line, answers the terminal
// detection as a CP437 ANSI terminal does and goes on to the alias prompt. QUORAX_PROGRAM names
// the program.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "bench/caller_pty.h"

namespace bench {

using SteadyClock = std::chrono::steady_clock;

inline constexpr std::string_view kAliasPrompt = "QUIT to quit : ";

// Two processors of those the benchmark may use: one for the caller, one for the processes it
// times (a door and the line's limit), so that every keystroke crosses between the same two
// whatever the scheduler would choose; -1 each where there is only one. A third, where there
// is one, for what watches beside them (the sysop's terminal); -1 where there is none.
struct ProcessorPair {
  int caller = -1;
  int timed = -1;
  int spare = -1;
};

inline ProcessorPair ChooseProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  ProcessorPair pair;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    if (pair.timed < 0) {
      pair.timed = cpu;
    } else if (pair.caller < 0) {
      pair.caller = cpu;
    } else {
      pair.spare = cpu;
      break;
    }
  }
  return pair.caller < 0 ? ProcessorPair{} : pair;
}

// Keeps the calling process (and the children it starts after) on one processor; nothing for -1.
inline void StayOn(int cpu) {
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

// A fresh node directory, made the working directory: DOOR.SYS for a caller on COM `port`, the
// nine-line configuration naming it and the three alias files (empty unless written later).
// Removed with the object.
class QuoraxNode {
 public:
  explicit QuoraxNode(int port) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorax-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    std::filesystem::current_path(path_);
    std::ofstream("DOOR.SYS", std::ios::binary)
        << "COM" << port
        << ":\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nBENCH CALLER\r\nTOWN\r\n"
           "\r\n\r\n\r\n100\r\n1\r\n01/01/26\r\n3600\r\n60\r\nGR\r\n24\r\n";
    std::ofstream("quorax.cfg", std::ios::binary)
        << "DOOR.SYS\r\nBench BBS\r\nSys\r\nOp\r\naliases.db\r\nusers.lst\r\nforbidden.lst\r\n"
           "@bbs.example.org\r\n\r\n";
    for (const char* file : {"aliases.db", "users.lst", "forbidden.lst"}) {
      std::ofstream(file, std::ios::binary);
    }
  }
  ~QuoraxNode() {
    if (path_.empty()) return;
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(path_);
  }
  QuoraxNode(const QuoraxNode&) = delete;
  QuoraxNode& operator=(const QuoraxNode&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The caller's end of a door's line: what it types and what it has received.
class CallerEnd {
 public:
  explicit CallerEnd(int master) : master_(master) {}
  ~CallerEnd() {
    if (master_ >= 0) close(master_);
  }
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  int Descriptor() const { return master_; }
  bool Type(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  // Reads until what was received since the last text found holds `text`; false when it does
  // not come within `patience`. The bytes after the text stay for the next look.
  bool ReceiveUntil(std::string_view text,
                    std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const auto deadline = SteadyClock::now() + patience;
    for (;;) {
      const std::size_t at = pending_.find(text);
      if (at != std::string::npos) {
        pending_.erase(0, at + text.size());
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      if (left.count() < 0 || !ReceiveSome(static_cast<int>(left.count()))) return false;
    }
  }

  // Every byte received so far.
  std::size_t ReceivedBytes() const { return receivedBytes_; }

  // Drops the line: the door's side hangs up.
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  bool ReceiveSome(int timeoutMs) {
    pollfd entry{master_, POLLIN, 0};
    if (poll(&entry, 1, timeoutMs) <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(got));
    receivedBytes_ += static_cast<std::size_t>(got);
    return true;
  }

  int master_;
  std::string pending_;
  std::size_t receivedBytes_ = 0;
};

// Answers the detection as a CP437 ANSI terminal (the probe character took two columns),
// presses Enter at the title screen and waits for the alias prompt.
inline bool ReachAliasPrompt(CallerEnd& caller) {
  return caller.ReceiveUntil("\x1b[6n") && caller.Type("\x1b[1;1R") &&
         caller.ReceiveUntil("\x1b[6n") && caller.Type("\x1b[1;3R") &&
         caller.ReceiveUntil("to Continue") && caller.Type("\r") &&
         caller.ReceiveUntil(kAliasPrompt);
}

// At the alias prompt: types the alias, waits for its echo, presses Enter and returns the seconds
// from the Enter to the notice that the alias is in use; negative on failure.
inline double InUseNoticeSeconds(CallerEnd& caller, const std::string& alias) {
  if (!caller.Type(alias) || !caller.ReceiveUntil(alias.substr(alias.size() - 1) + "\x1b[0m")) {
    return -1;
  }
  const auto entered = SteadyClock::now();
  if (!caller.Type("\r") || !caller.ReceiveUntil(" is already in use.")) return -1;
  return std::chrono::duration<double>(SteadyClock::now() - entered).count();
}

// quorax in driver mode (/FD) in a child process, as a Linux BBS runs a door: the line is the
// child's standard input and output and its controlling terminal. The child runs on processor
// `cpu` alone unless that is -1.
class QuoraxOnDriverLine {
 public:
  explicit QuoraxOnDriverLine(int cpu = -1) {
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    if (master < 0) return;
    caller_ = std::make_unique<CallerEnd>(master);
    child_ = fork();
    if (child_ == 0) {
      StayOn(cpu);
      RunQuorax(slave, master);
    }
  }
  ~QuoraxOnDriverLine() { End(); }
  QuoraxOnDriverLine(const QuoraxOnDriverLine&) = delete;
  QuoraxOnDriverLine& operator=(const QuoraxOnDriverLine&) = delete;

  bool Started() const { return child_ > 0; }
  pid_t Pid() const { return child_; }
  CallerEnd& Caller() { return *caller_; }

  // Hangs up and waits for the program to end.
  void End() {
    if (caller_) caller_->HangUp();
    if (child_ > 0) waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  [[noreturn]] static void RunQuorax(const std::string& slavePath, int master) {
    close(master);
    setsid();
    const int slave = open(slavePath.c_str(), O_RDWR);
    const int discard = open("/dev/null", O_WRONLY);
    if (slave < 0 || discard < 0) _exit(127);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(discard, STDERR_FILENO);
    close(slave);
    close(discard);
    execl(QUORAX_PROGRAM, "quorax", "quorax.cfg", "/FD", static_cast<char*>(nullptr));
    _exit(127);
  }

  std::unique_ptr<CallerEnd> caller_;
  pid_t child_ = -1;
};

}  // namespace bench
