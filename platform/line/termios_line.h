#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/line/serial_line.h"
#include "platform/process/failure.h"

namespace quorax {

// The device of COM `port`: the one the environment variable COMn names (COM2=/dev/ttyUSB0),
// else /dev/ttyS(n-1); empty for a port outside 1 to 15.
std::string ComDevicePath(int16_t port);

// A serial device driven through termios for the length of a call: raw bytes, RTS/CTS and
// XON/XOFF flow control, DTR and RTS raised, speed and character format as the BBS left
// them. Closing never hangs up, and the device's settings are put back as found, except that
// hang-up on close stays off so the caller remains connected for the BBS.
class TermiosLine final : public SerialLine {
 public:
  // The line on COM `port`, or null when the device is missing or is not a terminal, with
  // `failure` naming the device and the system's reason.
  static std::unique_ptr<TermiosLine> Open(int16_t port, Failure& failure);
  ~TermiosLine() override;
  TermiosLine(const TermiosLine&) = delete;
  TermiosLine& operator=(const TermiosLine&) = delete;

  int ReceiveDescriptor() const override { return descriptor_; }
  int SendDescriptor() const override { return descriptor_; }
  // The modem's CD line where the device has modem lines; a pseudo-terminal has none.
  bool CarrierDropped() const override;

 private:
  TermiosLine(int descriptor, const termios& original, bool hasModemLines);

  int descriptor_;
  termios original_;
  bool hasModemLines_;
};

}  // namespace quorax
