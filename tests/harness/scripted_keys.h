#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/view/console_terminal.h"
#include "tests/harness/simulated_clock.h"

namespace quorax::testing {

// The sysop's keyboard in a test: PC key strings pressed at scripted moments. It also counts
// what the console asked of the terminal.
class ScriptedKeys final : public ConsoleTerminal {
 public:
  explicit ScriptedKeys(SimulatedClock& clock) : clock_(clock) {}

  // Queues a key string (one byte, or "\0" and a scan code) pressed at `at`.
  void Press(std::chrono::milliseconds at, const std::string& key);

  int BellCount() const { return bellCount_; }
  int SuspendCount() const { return suspendCount_; }
  int ResumeCount() const { return resumeCount_; }
  int ShowCount() const { return showCount_; }

  // Called with every screen the console shows.
  std::function<void(const ScreenBuffer&)> whenShown;

  void Show(const ScreenBuffer& screen) override {
    ++showCount_;
    if (whenShown) whenShown(screen);
  }
  std::string ReadKey() override;
  bool KeyWaiting() override;
  void Bell() override { ++bellCount_; }
  void Suspend() override { ++suspendCount_; }
  void Resume() override { ++resumeCount_; }
  std::optional<std::chrono::milliseconds> NextArrival() const override;

 private:
  struct KeyPress {
    std::chrono::milliseconds at;
    std::string key;
  };

  SimulatedClock& clock_;
  std::deque<KeyPress> keys_;
  int bellCount_ = 0;
  int suspendCount_ = 0;
  int resumeCount_ = 0;
  int showCount_ = 0;
};

// The extended key string of a scan code: 0 then the code.
std::string ExtendedKey(uint8_t scanCode);

}  // namespace quorax::testing
