#include "door/character_set_probe.h"

#include <string>
#include <string_view>

#include "door/call_monitors.h"
#include "platform/platform.h"
#include "terminal/screen_buffer.h"

namespace quorax {

namespace {

// é in UTF-8: one character a UTF-8 terminal shows in one column, and two bytes (├⌐) a byte
// terminal shows in two.
constexpr std::string_view kProbeCharacter = "\xc3\xa9";
constexpr int kProbeColumns = 2;

// The probe is drawn where the cursor stands, unless the row has no room for two glyphs there.
CursorPosition ProbePlace(CursorPosition cursor) {
  if (cursor.col < 1 || cursor.col > kScreenColumns - kProbeColumns) cursor.col = 1;
  return cursor;
}

// What has arrived, a bounded piece at a time: a caller who never stops sending cannot keep
// the probe from its deadline or from a hang-up.
void TakeArrived(Door& door, std::string& received) {
  SerialPort& serial = door.platform.serial;
  for (std::size_t taken = 0; taken < kMostAnswerBytes && serial.ByteWaiting(); ++taken) {
    received += static_cast<char>(serial.ReadByte());
    if (received.size() > kMostAnswerBytes)
      received.erase(0, received.size() - kMostAnswerBytes / 2);
  }
  TakeCarrierLossNotice(door);
}

// The terminal's cursor-position report, however many reads it comes in, within the
// detection's 2 seconds.
std::optional<CursorPosition> AwaitReport(Door& door) {
  Platform& platform = door.platform;
  const auto deadline = platform.clock.Now() + DelayLength(2);
  std::string received;
  do {
    TakeArrived(door, received);
    if (const std::optional<CursorPosition> report = FindCursorReport(received)) return report;
  } while (WaitForCaller(platform, deadline));
  return std::nullopt;
}

// Shows the probe character where the cursor was reported and asks where the cursor went;
// then blanks what the probe drew and puts the cursor back, so the screen is as before.
bool ProbeFindsUtf8(Door& door, CursorPosition cursor) {
  SerialPort& serial = door.platform.serial;
  const CursorPosition place = ProbePlace(cursor);
  serial.FlushInput();
  serial.SendText(CursorTo(place) + std::string(kProbeCharacter) + "\x1b[6n");
  const std::optional<CursorPosition> report = AwaitReport(door);
  const bool utf8 = report && report->row == place.row && report->col == place.col + 1;
  serial.SendText(CursorTo(place) + std::string(utf8 ? 1 : kProbeColumns, ' ') + CursorTo(cursor));
  serial.FlushInput();
  return utf8;
}

}  // namespace

void ChooseCharacterSet(Door& door, std::optional<CursorPosition> answeredAt) {
  SerialPort& serial = door.platform.serial;
  switch (door.commandLine.characterSet) {
    case CharacterSetChoice::kUtf8:
      serial.UseUtf8(true);
      return;
    case CharacterSetChoice::kCp437:
      return;
    case CharacterSetChoice::kAsk:
      break;
  }
  if (answeredAt && ProbeFindsUtf8(door, *answeredAt)) serial.UseUtf8(true);
}

}  // namespace quorax
