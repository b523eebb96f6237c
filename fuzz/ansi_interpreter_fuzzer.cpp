// Feeds arbitrary bytes to the ANSI interpreter: no crash, and the cursor stays on the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/ansi_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  quorax::ScreenBuffer screen;
  quorax::AnsiInterpreter(screen).Write(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (screen.CursorRow() < 1 || screen.CursorRow() > quorax::kScreenRows ||
      screen.CursorColumn() < 1 || screen.CursorColumn() > quorax::kScreenColumns) {
    std::abort();
  }
  return 0;
}
