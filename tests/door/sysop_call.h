#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "door/line_input.h"
#include "screen/status_line.h"
#include "tests/door/bbs_call.h"

namespace quorax::testing {

// A started DOOR.SYS call of an ANSI caller, for scripting what the sysop does while the door
// waits for input: keys pressed and caller bytes arriving at moments counted from the start.
struct SysopCall : OpenedCall {
  explicit SysopCall(DateTime start = {}, const std::vector<std::string>& lines = DoorSysLines())
      : OpenedCall(start, lines) {
    // As the terminal detection leaves it, with the status line showing it.
    door.caller.AnsiTerminal = -1;
    DrawStatusLine(door);
    line.ClearSent();
  }

  void Press(std::chrono::milliseconds at, uint8_t scanCode) {
    keys.Press(at, ExtendedKey(scanCode));
  }

  // One GetInput of an echoed entry after the prompt.
  void Input(std::string_view prompt = "") {
    GetInput(door, {.echoColor = 14, .prompt = std::string(prompt), .promptColor = 11, .echo = 1});
  }

  // How often `text` was sent to the caller.
  std::size_t TimesSent(std::string_view text) const {
    std::size_t count = 0;
    for (std::size_t at = line.Sent().find(text); at != std::string::npos;
         at = line.Sent().find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  // The minutes left shown at the right of the status line's second row.
  std::string MinutesLeftShown() const { return LocalRows()[24].substr(70, 3); }
};

}  // namespace quorax::testing
