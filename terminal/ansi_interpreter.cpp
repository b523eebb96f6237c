#include "terminal/ansi_interpreter.h"

#include <algorithm>
#include <array>

#include "terminal/state_table.h"

namespace quorax {

namespace {

using State = AnsiInterpreter::State;
using Action = AnsiInterpreter::Action;

using Transition = ByteTransition<State, Action>;

// Rows are tried in order; the first whose state and byte range match applies.
constexpr std::array<Transition, 17> kTransitions{{
    {State::kGround, 0x1B, 0x1B, Action::kNone, State::kEscape},
    {State::kGround, 0x0D, 0x0D, Action::kCarriageReturn, State::kGround},
    {State::kGround, 0x0A, 0x0A, Action::kLineFeed, State::kGround},
    {State::kGround, 0x08, 0x08, Action::kBackspace, State::kGround},
    {State::kGround, 0x09, 0x09, Action::kTab, State::kGround},
    // The bell is sounded by the console itself, never drawn.
    {State::kGround, 0x07, 0x07, Action::kNone, State::kGround},
    // Every other byte, control bytes included, is a code-page-437 glyph as on the PC screen.
    {State::kGround, 0x00, 0xFF, Action::kPrint, State::kGround},
    {State::kEscape, '[', '[', Action::kStartSequence, State::kControlSequence},
    {State::kEscape, 0x1B, 0x1B, Action::kNone, State::kEscape},
    // ESC followed by anything else is not a sequence this console knows: both bytes vanish.
    {State::kEscape, 0x00, 0xFF, Action::kNone, State::kGround},
    {State::kControlSequence, '0', '9', Action::kDigit, State::kControlSequence},
    {State::kControlSequence, ';', ';', Action::kNextArgument, State::kControlSequence},
    {State::kControlSequence, '<', '?', Action::kPrivateMarker, State::kControlSequence},
    {State::kControlSequence, 0x40, 0x7E, Action::kDispatch, State::kGround},
    // A new ESC abandons the unfinished sequence and starts another.
    {State::kControlSequence, 0x1B, 0x1B, Action::kNone, State::kEscape},
    // Intermediate bytes are accepted and ignored.
    {State::kControlSequence, 0x20, 0x2F, Action::kNone, State::kControlSequence},
    // Any other byte cancels the sequence.
    {State::kControlSequence, 0x00, 0xFF, Action::kNone, State::kGround},
}};

// ANSI colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr std::array<uint8_t, 8> kPcColourOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// The stream draws in its own colours, as a terminal keeps its graphic rendition between
// writes; the console's print colour is left as it was.
void AnsiInterpreter::Write(std::string_view bytes) {
  const uint8_t printAttribute = screen_.Attribute();
  screen_.SetAttribute(rendition_.Attribute());
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    const Transition& row = TransitionFor(kTransitions, state_, byte);
    state_ = row.next;
    Perform(row.action, byte);
  }
  screen_.SetAttribute(printAttribute);
}

uint8_t AnsiInterpreter::Rendition::Attribute() const {
  const int shownFg = reverse ? bg : fg;
  const int shownBg = reverse ? fg : bg;
  return static_cast<uint8_t>((blink ? 0x80 : 0) | (shownBg << 4) | (bold ? 0x08 : 0) | shownFg);
}

void AnsiInterpreter::Perform(Action action, uint8_t byte) {
  switch (action) {
    case Action::kNone:
      break;
    case Action::kPrint:
      screen_.PutGlyph(byte);
      break;
    case Action::kCarriageReturn:
      screen_.CarriageReturn();
      break;
    case Action::kLineFeed:
      screen_.LineFeed();
      break;
    case Action::kBackspace:
      screen_.MoveCursor(screen_.CursorRow(), screen_.CursorColumn() - 1);
      break;
    case Action::kTab:
      screen_.MoveCursor(screen_.CursorRow(), (screen_.CursorColumn() - 1) / 8 * 8 + 9);
      break;
    case Action::kStartSequence:
      StartSequence();
      break;
    case Action::kDigit:
      currentArgument_ = std::min(currentArgument_ * 10 + (byte - '0'), kMaxArgumentValue);
      argumentStarted_ = true;
      break;
    case Action::kNextArgument:
      EndArgument();
      break;
    case Action::kPrivateMarker:
      privateMarker_ = true;
      break;
    case Action::kDispatch:
      // A sequence that ends on a separator has no last argument ("31;m" is only 31).
      if (argumentStarted_) EndArgument();
      Dispatch(byte);
      break;
  }
}

void AnsiInterpreter::StartSequence() {
  arguments_.fill(0);
  argumentCount_ = 0;
  currentArgument_ = 0;
  argumentStarted_ = false;
  privateMarker_ = false;
  selected_ = rendition_;
}

// An empty argument counts as 0.
void AnsiInterpreter::EndArgument() {
  if (argumentCount_ < kMaxArguments) arguments_[argumentCount_++] = currentArgument_;
  selected_.Apply(currentArgument_);
  currentArgument_ = 0;
  argumentStarted_ = false;
}

int AnsiInterpreter::Argument(int index, int fallback) const {
  if (index >= argumentCount_ || arguments_[index] == 0) return fallback;
  return arguments_[index];
}

void AnsiInterpreter::Dispatch(uint8_t final) {
  const int row = screen_.CursorRow();
  const int col = screen_.CursorColumn();
  if (privateMarker_) {
    // ?7h and ?7l switch line wrap; other private modes are ignored.
    if ((final == 'h' || final == 'l') && Argument(0, 0) == 7) screen_.SetLineWrap(final == 'h');
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      screen_.MoveCursor(Argument(0, 1), Argument(1, 1));
      break;
    case 'A':
      screen_.MoveCursor(row - Argument(0, 1), col);
      break;
    case 'B':
      screen_.MoveCursor(row + Argument(0, 1), col);
      break;
    case 'C':
      screen_.MoveCursor(row, col + Argument(0, 1));
      break;
    case 'D':
      screen_.MoveCursor(row, col - Argument(0, 1));
      break;
    case 's':
      savedRow_ = row;
      savedCol_ = col;
      break;
    case 'u':
      screen_.MoveCursor(savedRow_, savedCol_);
      break;
    case 'J':
      EraseDisplay(argumentCount_ > 0 ? arguments_[0] : 0);
      break;
    case 'K':
      EraseLine(argumentCount_ > 0 ? arguments_[0] : 0);
      break;
    case 'm':
      SelectGraphicRendition();
      break;
    default:
      // Cursor-position requests (6n) and everything else are ignored.
      break;
  }
}

void AnsiInterpreter::EraseDisplay(int mode) {
  const Cell blank{' ', screen_.Attribute()};
  const int row = screen_.CursorRow();
  const int col = screen_.CursorColumn();
  switch (mode) {
    case 0:
      screen_.Fill(row, col, kScreenRows, kScreenColumns, blank);
      break;
    case 1:
      screen_.Fill(1, 1, row, col, blank);
      break;
    case 2:
      // As on the PC's console, erasing the display also homes the cursor.
      screen_.Fill(1, 1, kScreenRows, kScreenColumns, blank);
      screen_.MoveCursor(1, 1);
      break;
    default:
      break;
  }
}

void AnsiInterpreter::EraseLine(int mode) {
  const Cell blank{' ', screen_.Attribute()};
  const int row = screen_.CursorRow();
  const int col = screen_.CursorColumn();
  switch (mode) {
    case 0:
      screen_.Fill(row, col, row, kScreenColumns, blank);
      break;
    case 1:
      screen_.Fill(row, 1, row, col, blank);
      break;
    case 2:
      screen_.Fill(row, 1, row, kScreenColumns, blank);
      break;
    default:
      break;
  }
}

void AnsiInterpreter::Rendition::Apply(int code) {
  if (code == 0) {
    *this = Rendition{};
  } else if (code == 1 || code == 22) {
    bold = code == 1;
  } else if (code == 5 || code == 25) {
    blink = code == 5;
  } else if (code == 7 || code == 27) {
    reverse = code == 7;
  } else if (code >= 30 && code <= 37) {
    fg = kPcColourOfAnsi[code - 30];
  } else if (code == 39) {
    fg = 7;
  } else if (code >= 40 && code <= 47) {
    bg = kPcColourOfAnsi[code - 40];
  } else if (code == 49) {
    bg = 0;
  }
}

// Every argument has already taken effect on `selected_`; "ESC[m" without one resets.
void AnsiInterpreter::SelectGraphicRendition() {
  rendition_ = argumentCount_ > 0 ? selected_ : Rendition{};
  screen_.SetAttribute(rendition_.Attribute());
}

}  // namespace quorax
