// The terminal description is read with ncurses' terminfo routines, whose macros clash with
// ordinary names; nothing else includes them.
#include "tools/console/raw_terminal.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "platform/files/files.h"

namespace quorax {

namespace {

std::string FullScreenEnd() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return {};
  std::string sequence;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* text = tigetstr(capability);
    if (text != nullptr && text != reinterpret_cast<const char*>(-1)) sequence += text;
  }
  del_curterm(cur_term);
  return sequence;
}

}  // namespace

RawTerminal::RawTerminal() : reset_(FullScreenEnd()) {
  if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  ::cfmakeraw(&raw);
  changed_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0;
}

RawTerminal::~RawTerminal() {
  WriteAll(STDOUT_FILENO, reset_);
  if (changed_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
}

}  // namespace quorax
