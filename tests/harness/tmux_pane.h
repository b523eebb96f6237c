#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/temp_dir.h"

namespace quorax::testing {

// True when the shell command succeeds; its output is dropped.
inline bool CommandSucceeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A tmux server of the test's own, with one 80x25 session running `command` in `directory`.
// The server goes with the object.
class TmuxPane {
 public:
  TmuxPane(const TempDir& directory, const std::string& command)
      : socket_((directory.Path() / "tmux.socket").string()) {
    started_ = CommandSucceeds(Tmux("new-session -d -s door -x 80 -y 25 -c '" +
                                    directory.Path().string() + "' '" + command + "'"));
  }
  ~TmuxPane() { CommandSucceeds(Tmux("kill-server")); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool Started() const { return started_; }

  // Keys by tmux's names (Up, F10, Escape, Enter).
  void SendKeys(const std::string& keys) const {
    CommandSucceeds(Tmux("send-keys -t door " + keys));
  }

  // The pane's rows as text.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    FILE* capture = popen(Tmux("capture-pane -p -t door").c_str(), "r");
    if (capture == nullptr) return rows;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, capture) != nullptr) {
      std::string row(buffer);
      if (!row.empty() && row.back() == '\n') row.pop_back();
      rows.push_back(row);
    }
    pclose(capture);
    return rows;
  }

 private:
  std::string Tmux(const std::string& arguments) const {
    return "env -u TMUX tmux -f /dev/null -S '" + socket_ + "' " + arguments;
  }

  std::string socket_;
  bool started_ = false;
};

// Waits up to a few seconds for `condition`.
inline bool Eventually(const std::function<bool()>& condition) {
  for (int attempt = 0; attempt < 250; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

}  // namespace quorax::testing
