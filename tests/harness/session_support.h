#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/process/failure.h"
#include "session/session.h"
#include "tests/harness/screen_text.h"
#include "tests/harness/test_platform.h"

namespace quorax::testing {

// ESC "[" + body: one control sequence of an expected stream.
inline std::string Csi(std::string_view body) {
  return std::string{kEsc} + "[" + std::string(body);
}

// A remote ANSI caller with colours, mirrored on the local screen.
inline void MakeRemoteAnsiCaller(Door& door) {
  door.caller.AnsiTerminal = -1;
  door.caller.AnsiColor = -1;
  door.caller.LocalDisplay = -1;
  door.caller.LocalMode = 0;
  door.platform.console.SetTextWindow(1, 23);
}

// A session whose caller is remote, ANSI and coloured.
struct RemoteSession : TestSession {
  explicit RemoteSession(DateTime start = {}) : TestSession(start) { MakeRemoteAnsiCaller(door); }
};

// A caller's line that keeps every send separately, or fails every send.
class RecordingLine final : public SerialPort {
 public:
  std::vector<std::string> sends;
  bool failSends = false;
  bool endDoorOnSend = false;

  int16_t Open(int16_t, int16_t, bool) override { return 0; }
  void Close() override {}
  void FlushInput() override {}
  bool ByteWaiting() override { return false; }
  bool CarrierLost() override { return false; }
  void UseInheritedDescriptor(int16_t, int, bool) override {}
  std::optional<std::chrono::milliseconds> NextArrival() const override { return std::nullopt; }

 protected:
  uint8_t ReceiveByte() override { return 0; }
  void SendBytes(std::string_view text) override {
    if (failSends) throw Failure{failure_code::kDeviceIoError, 0};
    if (endDoorOnSend) throw DoorEnded{kExitDoorDone};
    sends.emplace_back(text);
  }
};

// A session on a RecordingLine, in its own working directory.
struct RecordingSession {
  RecordingSession() { MakeRemoteAnsiCaller(door); }

  TestPlatform parts;
  RecordingLine line;
  Platform platform{line, parts.console, parts.clock, parts.dos, parts.log};
  TempDir directory;
  Door door{platform};
};

// The attribute bytes of one row, for comparing colours row by row.
inline std::string RowAttributes(const ScreenBuffer& screen, int row) {
  std::string attributes;
  for (int col = 1; col <= kScreenColumns; ++col) {
    attributes.push_back(static_cast<char>(screen.At(row, col).attribute));
  }
  return attributes;
}

// Rows first..last of two screens are the same, cell for cell.
inline void ExpectSameCells(const ScreenBuffer& expected, const ScreenBuffer& actual, int first,
                            int last) {
  for (int row = first; row <= last; ++row) {
    EXPECT_EQ(expected.RowText(row), actual.RowText(row)) << "row " << row;
    EXPECT_EQ(RowAttributes(expected, row), RowAttributes(actual, row)) << "row " << row;
  }
}

// An 80-column row of blanks with texts placed at columns counted from 1.
struct RowPicture {
  std::string text = std::string(kScreenColumns, ' ');
  RowPicture& Put(int col, std::string_view piece) {
    text.replace(col - 1, piece.size(), piece);
    return *this;
  }
};

}  // namespace quorax::testing
