// Feeds arbitrary bytes through the local console on a headless terminal: ANSI output, printing
// with and without line ends, backspaces, big letters and windows at any position. No crash, and
// the cursor stays on the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/view/console_terminal.h"
#include "platform/view/local_console.h"

namespace {

// One step: its first byte chooses the operation and the length of the bytes it takes.
std::size_t RunStep(quorax::LocalConsole& console, std::string_view input) {
  const auto control = static_cast<uint8_t>(input[0]);
  const std::size_t length = std::min<std::size_t>(input.size() - 1, control >> 3);
  const std::string_view bytes = input.substr(1, length);
  const int a = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]) % 30 - 2;
  const int b = bytes.size() < 2 ? 0 : static_cast<uint8_t>(bytes[1]) % 85 - 2;
  switch (control & 7) {
    case 0:
      console.ConsoleWrite(bytes);
      break;
    case 1:
      console.LocalPrint(bytes, false);
      break;
    case 2:
      console.LocalPrint(bytes, true);
      break;
    case 3:
      console.LocalBackspace();
      break;
    case 4:
      console.SetTextWindow(a, b % 30);
      break;
    case 5:
      console.LocalLocate(a, b, 1);
      break;
    case 6:
      console.DrawBigText(bytes.substr(std::min<std::size_t>(bytes.size(), 2)), "", a, b, 0xCF);
      break;
    default:
      console.ClearTextWindow();
      break;
  }
  return 1 + length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  quorax::HeadlessTerminal terminal;
  quorax::LocalConsole console(terminal);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) input.remove_prefix(RunStep(console, input));
  const quorax::ScreenBuffer& screen = console.Screen();
  if (screen.CursorRow() < 1 || screen.CursorRow() > quorax::kScreenRows ||
      screen.CursorColumn() < 1 || screen.CursorColumn() > quorax::kScreenColumns) {
    std::abort();
  }
  return 0;
}
