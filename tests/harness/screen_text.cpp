#include "tests/harness/screen_text.h"

#include "terminal/ansi_interpreter.h"

namespace quorax::testing {

std::vector<std::string> ScreenRows(const ScreenBuffer& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

ScreenBuffer RenderCallerScreen(std::string_view bytes) {
  ScreenBuffer screen;
  AnsiInterpreter(screen).Write(bytes);
  return screen;
}

}  // namespace quorax::testing
