// Everything that touches ncurses lives in this file: its macros clash with ordinary names.
#define NCURSES_WIDECHAR 1

#include "platform/view/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/line/line_io.h"
#include "platform/process/crash_signals.h"
#include "terminal/cp437.h"
#include "terminal/key_translation.h"

namespace quorax {

static_assert(curses_key::kDown == KEY_DOWN && curses_key::kUp == KEY_UP &&
              curses_key::kLeft == KEY_LEFT && curses_key::kRight == KEY_RIGHT &&
              curses_key::kHome == KEY_HOME && curses_key::kBackspace == KEY_BACKSPACE &&
              curses_key::kF0 == KEY_F0 && curses_key::kDelete == KEY_DC &&
              curses_key::kInsert == KEY_IC && curses_key::kPageDown == KEY_NPAGE &&
              curses_key::kPageUp == KEY_PPAGE && curses_key::kEnter == KEY_ENTER &&
              curses_key::kEnd == KEY_END);

namespace {

// What a crash-signal handler needs to give the terminal back. It is written before the
// handlers are installed and only read by them: curses itself is not safe to call there.
struct CrashRescue {
  termios modes{};
  std::array<char, 256> reset{};
  std::size_t resetLength = 0;
};
CrashRescue crashRescue;
// Set once crashRescue is complete, before the handlers go in; while it is clear, a handler
// leaves the terminal alone.
volatile std::sig_atomic_t crashRescueArmed = 0;

extern "C" void RestoreTerminalOnCrash(int signal) {
  if (crashRescueArmed != 0) {
    // A failed write cannot be helped here; the terminal modes below matter more.
    [[maybe_unused]] const ssize_t written =
        ::write(STDOUT_FILENO, crashRescue.reset.data(), crashRescue.resetLength);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &crashRescue.modes);
  }
  // The handler was installed with SA_RESETHAND: the signal now takes its default action.
  std::raise(signal);
}

// The terminal's own strings that end full-screen mode: normal attributes, visible cursor,
// keypad off, the main screen back.
void RecordResetSequence() {
  crashRescue.resetLength = 0;
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* sequence = tigetstr(capability);
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
    const std::size_t length = std::strlen(sequence);
    if (crashRescue.resetLength + length > crashRescue.reset.size()) break;
    std::memcpy(crashRescue.reset.data() + crashRescue.resetLength, sequence, length);
    crashRescue.resetLength += length;
  }
}

// True when the terminal curses drives can put text at any position.
bool CanPlaceText() {
  const char* addressing = tigetstr("cup");
  return addressing != nullptr && addressing != reinterpret_cast<const char*>(-1);
}

// The terminal type curses goes by; empty when TERM is unset or empty.
std::string TerminalType() {
  const char* type = std::getenv("TERM");
  return type != nullptr ? type : "";
}

// A stream of its own on a copy of `descriptor`, closed on exec; null when none can be had.
FILE* StreamOnCopy(int descriptor, const char* mode) {
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  FILE* stream = ::fdopen(copy, mode);
  if (stream == nullptr) ::close(copy);
  return stream;
}

// The text of the notice shown while the sysop's terminal is smaller than the view.
std::string SizeNotice(int columns, int rows) {
  return "The sysop's view needs a terminal of " + std::to_string(kScreenColumns) + "x" +
         std::to_string(kScreenRows) + "; this one is " + std::to_string(columns) + "x" +
         std::to_string(rows) + ". The call goes on; make the terminal larger to see it.";
}

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, grey) as curses colours.
constexpr std::array<short, 8> kCursesColourOfPc{COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                 COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                 COLOR_YELLOW, COLOR_WHITE};

// The cells of one row of the screen, left to right.
std::span<const Cell> RowOf(const ScreenBuffer& screen, int row) {
  return std::span(screen.Cells())
      .subspan(static_cast<std::size_t>((row - 1) * kScreenColumns), kScreenColumns);
}

// Cells are equal exactly when their bytes are.
static_assert(std::has_unique_object_representations_v<Cell>);
bool SameCells(std::span<const Cell> cells, std::span<const Cell> others) {
  return cells.size() == others.size() &&
         std::memcmp(cells.data(), others.data(), cells.size_bytes()) == 0;
}

}  // namespace

struct CursesTerminal::Session {
  SCREEN* screen = nullptr;
  // The streams curses reads and writes: the process's own, or those of a device.
  FILE* output = stdout;
  FILE* input = stdin;
  bool ownsStreams = false;
  termios savedModes{};
  // SIGTSTP as the door found it. While the view is open the signal is ignored: curses then
  // leaves it alone, where it would otherwise set its handler aside and back around every
  // refresh, and the door, whose keyboard is raw, is never stopped with the node held.
  struct sigaction foundStopAction {};
  bool stopSignalIgnored = false;
  std::array<struct sigaction, kCrashSignals.size()> previousActions{};
  // Foreground colours with a pair of their own: 16 where the terminal has bright colours,
  // 8 where brightness comes from A_BOLD, 0 without colour.
  int foregrounds = 0;

  ~Session();
  void IgnoreStopSignal();
  void RestoreStopSignal();
  void ArmCrashRescue();
  void DisarmCrashRescue();
  void SetUpColours();
  short PairOf(int fg, int bg) const;
  attr_t AttributesOf(uint8_t attribute, short& pair) const;
};

CursesTerminal::Session::~Session() {
  if (screen != nullptr) {
    endwin();
    if (crashRescueArmed != 0) DisarmCrashRescue();
    delscreen(screen);
  }
  if (ownsStreams) {
    std::fclose(output);
    std::fclose(input);
  }
  if (stopSignalIgnored) RestoreStopSignal();
}

void CursesTerminal::Session::IgnoreStopSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTSTP, &ignore, &foundStopAction);
  stopSignalIgnored = true;
}

void CursesTerminal::Session::RestoreStopSignal() {
  ::sigaction(SIGTSTP, &foundStopAction, nullptr);
  stopSignalIgnored = false;
}

void CursesTerminal::Session::ArmCrashRescue() {
  crashRescue.modes = savedModes;
  RecordResetSequence();
  crashRescueArmed = 1;
  struct sigaction action {};
  action.sa_handler = RestoreTerminalOnCrash;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    ::sigaction(kCrashSignals[i], &action, &previousActions[i]);
  }
}

void CursesTerminal::Session::DisarmCrashRescue() {
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    ::sigaction(kCrashSignals[i], &previousActions[i], nullptr);
  }
  crashRescueArmed = 0;
}

// Pair 0 is the terminal's default pair, which not every terminal lets a program redefine, so
// the PC's default grey on black takes number 0 (numbers are XORed with 7).
short CursesTerminal::Session::PairOf(int fg, int bg) const {
  return static_cast<short>((bg * foregrounds + fg) ^ 7);
}

void CursesTerminal::Session::SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 128) {
    foregrounds = 16;
  } else if (COLOR_PAIRS >= 64) {
    foregrounds = 8;
  } else {
    return;
  }
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      const short pair = PairOf(fg, bg);
      const short ink = static_cast<short>(kCursesColourOfPc[fg & 7] + (fg & 8));
      if (pair != 0) init_pair(pair, ink, kCursesColourOfPc[bg]);
    }
  }
}

attr_t CursesTerminal::Session::AttributesOf(uint8_t attribute, short& pair) const {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  attr_t attributes = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  if (foregrounds == 16) {
    pair = PairOf(fg, bg);
  } else {
    if (fg & 8) attributes |= A_BOLD;
    if (foregrounds == 8) pair = PairOf(fg & 7, bg);
    if (foregrounds == 0 && bg != 0) attributes |= A_REVERSE;
  }
  return attributes;
}

std::unique_ptr<CursesTerminal> CursesTerminal::Open() {
  std::string whyNot;
  return Open(whyNot);
}

std::unique_ptr<CursesTerminal> CursesTerminal::Open(std::string& whyNot) {
  auto session = std::make_unique<Session>();
  if (::tcgetattr(STDIN_FILENO, &session->savedModes) != 0) {
    whyNot = "standard input is not a terminal";
    return nullptr;
  }
  const std::string type = TerminalType();
  if (type.empty()) {
    whyNot = "TERM is not set; set it to the terminal's type, for example TERM=xterm-256color";
    return nullptr;
  }
  // Wide output is encoded in the locale's character set (UTF-8 on a modern terminal).
  std::setlocale(LC_CTYPE, "");
  std::unique_ptr<CursesTerminal> terminal = TakeOver(std::move(session), type, whyNot);
  if (terminal) terminal->session_->ArmCrashRescue();
  return terminal;
}

std::unique_ptr<CursesTerminal> CursesTerminal::OpenOnDevice(int keys, int drawing,
                                                             const std::string& type, int rows,
                                                             int columns) {
  auto session = std::make_unique<Session>();
  if (::tcgetattr(keys, &session->savedModes) != 0) return nullptr;
  FILE* output = StreamOnCopy(drawing, "w");
  FILE* input = StreamOnCopy(keys, "r");
  if (output == nullptr || input == nullptr) {
    if (output != nullptr) std::fclose(output);
    if (input != nullptr) std::fclose(input);
    return nullptr;
  }
  session->output = output;
  session->input = input;
  session->ownsStreams = true;
  // The console that attaches shows UTF-8, whatever locale the BBS started the door in.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  std::string whyNot;
  std::unique_ptr<CursesTerminal> terminal = TakeOver(std::move(session), type, whyNot);
  if (!terminal) return nullptr;
  terminal->heldSize_ = {rows, columns};
  resize_term(rows, columns);
  return terminal;
}

std::unique_ptr<CursesTerminal> CursesTerminal::TakeOver(std::unique_ptr<Session> session,
                                                         const std::string& type,
                                                         std::string& whyNot) {
  session->IgnoreStopSignal();
  session->screen = newterm(type.c_str(), session->output, session->input);
  if (session->screen == nullptr) {
    whyNot = "TERM=" + type + " names a terminal type this system has no description of";
    return nullptr;
  }
  // A terminal without cursor addressing (TERM=dumb) could show nothing of the buffer.
  if (!CanPlaceText()) {
    whyNot = "TERM=" + type + " names a terminal that cannot place text at a position";
    return nullptr;
  }
  // Raw mode: Ctrl-C and Ctrl-Z are keys for the door, not signals that would kill it with the
  // terminal left in full-screen mode.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // A refresh never looks at the keyboard: keys are read once a pass of the input loop.
  typeahead(-1);
  // Alt arrives as ESC and the letter in one burst; a short wait tells a lone Esc from that.
  set_escdelay(25);
  session->SetUpColours();
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(session)));
}

CursesTerminal::CursesTerminal(std::unique_ptr<Session> session) : session_(std::move(session)) {}

CursesTerminal::~CursesTerminal() = default;

void CursesTerminal::DrawCell(int row, int col, const Cell& cell) {
  short pair = 0;
  const attr_t attributes = session_->AttributesOf(cell.attribute, pair);
  const std::array<wchar_t, 2> text{static_cast<wchar_t>(Cp437ToUnicode(cell.character)), 0};
  cchar_t glyph{};
  setcchar(&glyph, text.data(), attributes, pair, nullptr);
  mvadd_wch(row - 1, col - 1, &glyph);
}

void CursesTerminal::DrawSizeNotice() {
  erase();
  attrset(A_NORMAL);
  curs_set(0);
  mvaddnstr(0, 0, SizeNotice(COLS, LINES).c_str(), -1);
  refresh();
  sizeNoticeShown_ = true;
}

void CursesTerminal::Draw(const ScreenBuffer& screen, bool everything) {
  if (LINES < kScreenRows || COLS < kScreenColumns) return DrawSizeNotice();
  if (sizeNoticeShown_) {
    erase();
    everything = true;
    sizeNoticeShown_ = false;
  }
  const bool all = everything || !shown_;
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::span<const Cell> cells = RowOf(screen, row);
    // Most drawings change a cell or two: an unchanged row costs one comparison.
    if (!all && SameCells(cells, RowOf(*shown_, row))) continue;
    for (int col = 1; col <= kScreenColumns; ++col) {
      const Cell& cell = cells[static_cast<std::size_t>(col - 1)];
      if (all || shown_->At(row, col) != cell) DrawCell(row, col, cell);
    }
  }
  curs_set(screen.CursorVisible() ? 1 : 0);
  move(screen.CursorRow() - 1, screen.CursorColumn() - 1);
  refresh();
}

void CursesTerminal::Show(const ScreenBuffer& screen) {
  Draw(screen, false);
  shown_ = screen;
}

// Moves everything the keyboard has sent into the queue of PC keys. A burst is bounded so that
// a huge paste is taken in pieces.
void CursesTerminal::CollectKeys() {
  constexpr std::size_t kLargestBurst = 256;
  std::vector<TerminalInput> inputs;
  wint_t value = 0;
  int kind = ERR;
  while (inputs.size() < kLargestBurst && (kind = get_wch(&value)) != ERR) {
    if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
      // A held terminal's size is the door's to tell: curses found none on the drawing.
      if (heldSize_) resize_term(heldSize_->first, heldSize_->second);
      if (shown_) Draw(*shown_, true);
      continue;
    }
    inputs.push_back({kind == KEY_CODE_YES, static_cast<char32_t>(value)});
  }
  for (std::string& key : TranslateKeys(inputs)) keys_.push_back(std::move(key));
}

std::string CursesTerminal::ReadKey() {
  if (keys_.empty()) CollectKeys();
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

bool CursesTerminal::KeyWaiting() {
  if (keys_.empty()) CollectKeys();
  return !keys_.empty();
}

void CursesTerminal::Bell() {
  beep();
}

// The shell gets SIGTSTP as the door found it, for its own job control.
void CursesTerminal::Suspend() {
  def_prog_mode();
  endwin();
  session_->RestoreStopSignal();
}

void CursesTerminal::Resume() {
  session_->IgnoreStopSignal();
  reset_prog_mode();
  clearok(curscr, TRUE);
  if (shown_) {
    Draw(*shown_, true);
  } else {
    refresh();
  }
}

void CursesTerminal::Resize(int rows, int columns) {
  if (heldSize_) heldSize_ = {rows, columns};
  resize_term(rows, columns);
  clearok(curscr, TRUE);
  if (shown_) Draw(*shown_, true);
}

// A terminal that has hung up (its window closed) is always ready and never gives a key;
// polling it would turn every wait into a spin.
int CursesTerminal::PollDescriptor() const {
  return ReportsHangUp(STDIN_FILENO) ? -1 : STDIN_FILENO;
}

std::unique_ptr<ConsoleTerminal> MakeSysopTerminal(bool lineIsStdio, std::string& whyHeadless) {
  if (lineIsStdio) return std::make_unique<HeadlessTerminal>();
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    whyHeadless = "standard input and output are not both a terminal";
  } else if (std::unique_ptr<CursesTerminal> terminal = CursesTerminal::Open(whyHeadless)) {
    return terminal;
  }
  return std::make_unique<HeadlessTerminal>();
}

}  // namespace quorax
