#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "terminal/screen_buffer.h"

namespace quorax {

// Renders a byte stream with ANSI (ECMA-48) control sequences into a ScreenBuffer the way the
// PC's ANSI console driver does: cursor position and moves, save and restore, erase display
// and line, colours, bold and blink, line wrap on and off. Cursor-position requests are
// ignored, bytes 0x80-0xFF and the control bytes without a function are code-page-437 glyphs.
// The parser keeps its state between writes, so a sequence may arrive in pieces.
class AnsiInterpreter {
 public:
  explicit AnsiInterpreter(ScreenBuffer& screen) : screen_(screen) {}

  void Write(std::string_view bytes);
  // The attribute the stream's colours select now.
  uint8_t Attribute() const { return rendition_.Attribute(); }

  enum class State : uint8_t { kGround, kEscape, kControlSequence };
  enum class Action : uint8_t {
    kNone,
    kPrint,
    kCarriageReturn,
    kLineFeed,
    kBackspace,
    kTab,
    kStartSequence,
    kDigit,
    kNextArgument,
    kPrivateMarker,
    kDispatch,
  };

 private:
  void Perform(Action action, uint8_t byte);
  void StartSequence();
  void EndArgument();
  void Dispatch(uint8_t final);
  void SelectGraphicRendition();
  void EraseDisplay(int mode);
  void EraseLine(int mode);
  int Argument(int index, int fallback) const;

  // A graphic rendition: the colours and modes an SGR sequence selects.
  struct Rendition {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    uint8_t Attribute() const;
    // Applies one SGR parameter; unknown ones change nothing.
    void Apply(int code);
  };

  ScreenBuffer& screen_;
  State state_ = State::kGround;
  // Arguments of the sequence being read: the first kMaxArguments are kept, each capped, for
  // the sequences that take a few. An SGR may carry any number, so every argument also takes
  // effect at once on `selected_`, the rendition the sequence selects if it turns out to be
  // one: what is stored is bounded, what is applied is not.
  static constexpr int kMaxArguments = 16;
  static constexpr int kMaxArgumentValue = 9999;
  std::array<int, kMaxArguments> arguments_{};
  int argumentCount_ = 0;
  int currentArgument_ = 0;
  bool argumentStarted_ = false;
  bool privateMarker_ = false;
  Rendition selected_;
  // The graphic rendition the stream selected, kept between writes.
  Rendition rendition_;
  int savedRow_ = 1;
  int savedCol_ = 1;
};

}  // namespace quorax
