#pragma once

#include <string>
#include <string_view>

#include "platform/process/wake_source.h"
#include "terminal/screen_buffer.h"

namespace quorax {

// The sysop's own terminal behind the local console: a view that mirrors the screen buffer
// and the keyboard that delivers PC key strings. A headless console has neither.
class ConsoleTerminal : public WakeSource {
 public:
  virtual ~ConsoleTerminal() = default;

  // Shows the buffer as it is now.
  virtual void Show(const ScreenBuffer& screen) = 0;
  // The next key without waiting: empty, one byte, or 0 and the scan code of an extended key.
  virtual std::string ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  virtual void Bell() = 0;
  // Gives the terminal to another program (a shell) and takes it back, redrawing the view.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // True for a console without a terminal, which shows nothing and gives no keys.
  virtual bool Headless() const { return false; }
  // Tells a console that watches the call why the call ends (see console_messages.h); a
  // terminal without one has no use for it.
  virtual void TellEnding(std::string_view /*reason*/) {}
};

// A console without a terminal: the buffer is kept, nothing is shown and no keys come.
class HeadlessTerminal final : public ConsoleTerminal {
 public:
  void Show(const ScreenBuffer&) override {}
  std::string ReadKey() override { return {}; }
  bool KeyWaiting() override { return false; }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
  bool Headless() const override { return true; }
};

}  // namespace quorax
