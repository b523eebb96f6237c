// Feeds arbitrary texts with colour codes, prefixes and embedded sequences to WriteText under
// fuzzed options, for an ANSI and a plain caller. No crash, the output position stays on the
// text rows, and the stream reaches the caller in one piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/process/failure.h"
#include "screen/display.h"
#include "tests/harness/test_platform.h"

namespace {

int16_t Option(const uint8_t* data, std::size_t size, std::size_t index, int range, int offset) {
  return static_cast<int16_t>(index < size ? data[index] % range - offset : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kOptionBytes = 8;
  quorax::testing::TestPlatform test;
  quorax::Door door(test.platform);
  const bool ansi = size > 0 && (data[0] & 1) != 0;
  door.caller.AnsiTerminal = ansi ? -1 : 0;
  door.caller.AnsiColor = size > 0 && (data[0] & 2) != 0 ? -1 : 0;
  door.caller.LocalDisplay = -1;
  door.state.RawNextWrite = size > 0 && (data[0] & 4) != 0 ? 1 : 0;
  test.line.Open(1, 0, false);
  std::string text;
  if (size > kOptionBytes)
    text.assign(reinterpret_cast<const char*>(data) + kOptionBytes, size - kOptionBytes);
  quorax::WriteText(door, text,
                    {.fg = Option(data, size, 1, 40, 4),
                     .bg = Option(data, size, 2, 12, 2),
                     .blink = Option(data, size, 3, 2, 0) != 0,
                     .bell = Option(data, size, 3, 4, 0) / 2 != 0,
                     .row = Option(data, size, 4, 30, 2),
                     .col = Option(data, size, 5, 90, 3),
                     .newline = Option(data, size, 6, 2, 0) != 0,
                     .centre = Option(data, size, 6, 4, 1) / 2 != 0,
                     .letterCase = static_cast<quorax::LetterCase>(Option(data, size, 7, 3, 1)),
                     .codes = Option(data, size, 7, 6, 0) / 3 != 0});
  if (door.state.CursorRow < 1 || door.state.CursorRow > 23 || door.state.CursorCol < 1 ||
      door.state.CursorCol > 80 || door.state.RawNextWrite != 0) {
    std::abort();
  }
  return 0;
}
