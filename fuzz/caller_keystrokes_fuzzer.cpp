// Runs GetInput for a remote ANSI caller on the test platform with fuzzed options while the
// caller's bytes and the sysop's keys arrive at fuzzed moments of the simulated clock, with
// carrier loss and hang-up signals among them. The call may end (carrier loss, time-outs, F8).
// No crash; afterwards the cursor stands on the text rows, and an entry that ended normally
// holds no control character or high byte (a lone ESC ends a chat line) and, where a length
// limit is enforced, is no longer than it (unless it is the time-out answer). The caller's
// line may speak UTF-8, whose broken and split sequences must leave the same guarantees.
//
// The input: six option bytes, then events. An event's first byte says what comes (caller
// bytes, local keys, carrier loss, a hang-up signal), how long after the previous event and
// how many bytes follow; a local key byte from 0xF0 up is one of the sysop's extended keys.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/line_input.h"
#include "fuzz/fuzz_directory.h"
#include "platform/process/clock.h"
#include "platform/process/failure.h"
#include "terminal/key_codes.h"
#include "terminal/screen_buffer.h"
#include "tests/harness/session_support.h"
#include "tests/harness/test_platform.h"

namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr std::size_t kOptionBytes = 6;
// Long enough for a few lines of typing and sysop keys; short enough for fast runs.
constexpr std::size_t kLongestInput = 512;
constexpr int16_t kLastTextRow = 23;

const std::array<milliseconds, 8> kEventGaps{0ms, 40ms, 400ms, 1s, 3s, 20s, 55s, 130s};

// F1, which the door leaves alone like F6.
constexpr uint8_t kF1 = 0x3B;

using namespace quorax::scan_code;

// The sysop's extended keys, and two that do nothing.
const std::array<uint8_t, 16> kExtendedKeys{kUp, kDown, kLeft, kRight, kHome, kF3,   kF4,   kF5,
                                            kF6, kF7,   kF8,   kF9,    kF10,  kAltX, kAltN, kF1};

int16_t Option(std::string_view options, std::size_t index, int range, int offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(options[index]) % range - offset);
}

quorax::InputOptions InputOptionsOf(std::string_view options) {
  const auto flags = static_cast<uint8_t>(options[2]);
  return {.maxLength = Option(options, 0, 24, 2),
          .timeLimit = Option(options, 1, 48, 8),
          .echoColor = 14,
          .autoEnter = static_cast<int16_t>(flags % 4 - 1),
          .prompt = (flags & 0x10) != 0 ? "Your |alias|: " : "",
          .promptColor = 11,
          .promptRow = (flags & 0x20) != 0 ? Option(options, 3, 26, 1) : int16_t{0},
          .promptCol = (flags & 0x40) != 0 ? Option(options, 4, 84, 2) : int16_t{0},
          .echo = static_cast<int16_t>(flags / 4 % 4)};
}

// The caller's record and the time bookkeeping as a started remote call has them, with the
// minutes left taken from the options, and the line translating UTF-8 when the last option
// byte's high bit is set.
void StartRemoteCall(quorax::testing::TestSession& session, std::string_view options) {
  quorax::Door& door = session.door;
  quorax::testing::MakeRemoteAnsiCaller(door);
  door.caller.ComPort = 2;
  door.caller.BaudRate = "2400";
  door.caller.TimeLeft = static_cast<int16_t>(1 + static_cast<uint8_t>(options[5]) % 16);
  door.state.MinutesLeft = door.caller.TimeLeft;
  door.state.DoorStartMinute = quorax::MinuteOfDay(session.clock);
  door.state.LastKeyTime = quorax::TimeOfDaySeconds(session.clock);
  session.line.Open(door.caller.ComPort, 0, false);
  session.line.UseUtf8((static_cast<uint8_t>(options[5]) & 0x80) != 0);
}

std::string LocalKey(uint8_t byte) {
  if (byte < 0xF0) return std::string(1, static_cast<char>(byte));
  return quorax::testing::ExtendedKey(kExtendedKeys[byte - 0xF0]);
}

// Queues the events, the first a second after the start.
void ScriptEvents(quorax::testing::TestSession& session, std::string_view events) {
  milliseconds at = 1s;
  while (!events.empty()) {
    const auto control = static_cast<uint8_t>(events.front());
    const std::string_view bytes = events.substr(1, (control >> 5) + 1);
    events.remove_prefix(1 + bytes.size());
    at += kEventGaps[(control >> 2) & 7];
    switch (control & 3) {
      case 0:
        session.line.Arrive(at, std::string(bytes));
        break;
      case 1:
        for (const char key : bytes) session.keys.Press(at, LocalKey(static_cast<uint8_t>(key)));
        break;
      case 2:
        session.line.DropCarrierAt(at);
        break;
      default:
        session.dos.SignalHangupAt(session.clock, at);
        break;
    }
  }
}

// What the run left, kept after its session and temporary directory are gone, so that a
// failed check leaves its crash file where libFuzzer was started.
struct InputRun {
  bool doorEnded = false;
  int16_t cursorRow = 0;
  int16_t cursorCol = 0;
  std::string inputLine;
};

InputRun RunGetInput(std::string_view input, const quorax::InputOptions& options) {
  const bool nearMidnight = (static_cast<uint8_t>(input[2]) & 0x80) != 0;
  quorax::testing::TestSession session(
      nearMidnight ? quorax::testing::DateTime{.hour = 23, .minute = 59, .second = 30}
                   : quorax::testing::DateTime{});
  StartRemoteCall(session, input);
  ScriptEvents(session, input.substr(kOptionBytes));
  InputRun run;
  try {
    quorax::GetInput(session.door, options);
  } catch (const quorax::DoorEnded&) {
    run.doorEnded = true;
  }
  run.cursorRow = session.door.state.CursorRow;
  run.cursorCol = session.door.state.CursorCol;
  run.inputLine = session.door.state.InputLine;
  return run;
}

bool HoldsOnlyTypedCharacters(std::string_view line) {
  if (line == "\x1b") return true;
  return std::all_of(line.begin(), line.end(), [](char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte >= ' ' && byte < 127;
  });
}

bool WithinLengthLimit(const quorax::InputOptions& options, std::string_view line) {
  const bool limited = options.maxLength > 0 && (options.autoEnter == 0 || options.autoEnter == 1);
  const bool timedOut = options.timeLimit != 0 && line == "-1";
  return !limited || timedOut || line.size() <= static_cast<std::size_t>(options.maxLength);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quorax::fuzz::KeepTemporaryFilesInMemory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < kOptionBytes) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), std::min(size, kLongestInput));
  const quorax::InputOptions options = InputOptionsOf(input);
  const InputRun run = RunGetInput(input, options);
  if (run.cursorRow < 1 || run.cursorRow > kLastTextRow || run.cursorCol < 1 ||
      run.cursorCol > quorax::kScreenColumns) {
    std::abort();
  }
  if (run.doorEnded) return 0;
  if (!HoldsOnlyTypedCharacters(run.inputLine) || !WithinLengthLimit(options, run.inputLine)) {
    std::abort();
  }
  return 0;
}
