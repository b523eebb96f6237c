#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/view/console_terminal.h"
#include "terminal/screen_buffer.h"

namespace quorax {

// The sysop's own terminal, driven with ncursesw: the screen buffer mirrored in the top-left
// 80x25 cells with code-page-437 glyphs as Unicode and the PC's 16 colours and blink, and the
// keyboard read in keypad mode and translated to PC key strings. The terminal is restored when
// the object goes, and also when the program dies of a crash signal.
class CursesTerminal final : public ConsoleTerminal {
 public:
  // Takes over the terminal on standard input and output; nothing when curses cannot drive it
  // or it cannot place text (an unknown terminal type, TERM=dumb). Curses takes SIGTERM for
  // itself when nobody handles it, so the door installs its hang-up signals first.
  static std::unique_ptr<CursesTerminal> Open();
  // The same, with `whyNot` telling why there is no view (TERM unset or unknown, ...).
  static std::unique_ptr<CursesTerminal> Open(std::string& whyNot);
  // Drives a terminal of type `type` and of `rows` by `columns` cells that the door holds:
  // keys are read from the terminal device `keys`, already in raw mode, and the drawing, in
  // UTF-8, is written to `drawing`, which must take every write at once. Nothing when curses
  // cannot drive the type. The descriptors stay the caller's; no crash handler is installed.
  static std::unique_ptr<CursesTerminal> OpenOnDevice(int keys, int drawing,
                                                      const std::string& type, int rows,
                                                      int columns);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Show(const ScreenBuffer& screen) override;
  std::string ReadKey() override;
  bool KeyWaiting() override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  // Takes the terminal's new size and draws the view anew.
  void Resize(int rows, int columns);
  int PollDescriptor() const override;
  // Keys already taken from the terminal are waiting now.
  bool InputHeld() const override { return !keys_.empty(); }

 private:
  struct Session;
  explicit CursesTerminal(std::unique_ptr<Session> session);
  static std::unique_ptr<CursesTerminal> TakeOver(std::unique_ptr<Session> session,
                                                  const std::string& type, std::string& whyNot);

  void Draw(const ScreenBuffer& screen, bool everything);
  // In place of a view cut short without its status line: a notice that names the size needed.
  void DrawSizeNotice();
  void DrawCell(int row, int col, const Cell& cell);
  void CollectKeys();

  std::unique_ptr<Session> session_;
  std::optional<ScreenBuffer> shown_;
  std::deque<std::string> keys_;
  bool sizeNoticeShown_ = false;
  // The size of a terminal the door holds, which curses cannot ask the drawing for.
  std::optional<std::pair<int, int>> heldSize_;
};

// The local console's terminal: curses on the sysop's terminal when standard input and output
// are both terminals that do not carry the caller's line and curses can place text on them,
// headless otherwise, with `whyHeadless` telling why when the line is not standard input and
// output.
std::unique_ptr<ConsoleTerminal> MakeSysopTerminal(bool lineIsStdio, std::string& whyHeadless);

}  // namespace quorax
