#pragma once

#include <termios.h>

#include <memory>
#include <optional>

#include "platform/line/line_io.h"
#include "platform/line/serial_line.h"

namespace quorax {

// A terminal descriptor held in the caller's line mode for the guard's lifetime and then put
// back exactly as it was; a descriptor that is no terminal is left alone.
class CallerModeGuard {
 public:
  explicit CallerModeGuard(int descriptor);
  ~CallerModeGuard();
  CallerModeGuard(const CallerModeGuard&) = delete;
  CallerModeGuard& operator=(const CallerModeGuard&) = delete;

 private:
  int descriptor_;
  std::optional<termios> original_;
};

// The connection the BBS hands over on standard input and output, as Linux BBSes run doors.
// Standard input and output are never closed; a terminal among them is in the caller's line
// mode, and both are in non-blocking mode, only while the line is open.
class DriverLine final : public SerialLine {
 public:
  // The line, or null when standard input is not open for reading or standard output not
  // open for writing.
  static std::unique_ptr<DriverLine> Open();

  int ReceiveDescriptor() const override;
  int SendDescriptor() const override;
  // The connection has no carrier signal of its own: hang-up and end of file tell.
  bool CarrierDropped() const override { return false; }

 private:
  DriverLine();

  // Destroyed in reverse order, so a terminal that is both input and output ends up with
  // the settings and flags it had before the input's guards changed them.
  CallerModeGuard input_;
  CallerModeGuard output_;
  NonBlockingMode inputFlags_;
  NonBlockingMode outputFlags_;
};

}  // namespace quorax
