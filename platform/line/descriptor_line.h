#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/line/line_io.h"
#include "platform/line/serial_line.h"
#include "terminal/telnet_protocol.h"

namespace quorax {

// The kinds of inherited descriptor a BBS names as the caller's line, numbered as its drop
// file numbers them.
inline constexpr int16_t kInheritedSerialDevice = 1;
inline constexpr int16_t kInheritedTelnetSocket = 2;

// The caller's line on a descriptor the door inherited from the BBS: a serial device in the
// same settings as a COM port's for the call, put back at close, or a connected stream socket
// that carries telnet. The descriptor belongs to the BBS, which keeps the connection after the
// door: it is never closed or shut down, and its file status flags are put back as the BBS set
// them (it is in non-blocking mode for the call, see line_io).
class DescriptorLine final : public SerialLine {
 public:
  // The line, or null when `descriptor` is not open for reading and writing or is not of the
  // kind `kind` names (kInheritedSerialDevice: a terminal; kInheritedTelnetSocket: a
  // connected stream socket).
  static std::unique_ptr<DescriptorLine> Open(int16_t kind, int descriptor);
  ~DescriptorLine() override;
  DescriptorLine(const DescriptorLine&) = delete;
  DescriptorLine& operator=(const DescriptorLine&) = delete;

  int ReceiveDescriptor() const override { return descriptor_; }
  int SendDescriptor() const override { return descriptor_; }
  // The modem's CD line on a serial device that has modem lines; a socket has none, its end
  // of file or reset tells.
  bool CarrierDropped() const override;

  // Takes the line's protocol out of what arrived in `bytes` from `from` on, in place.
  void DecodeReceived(std::string& bytes, std::size_t from);
  // The text as the line carries it; a view of `text` itself or of `encoded`.
  std::string_view EncodeForSending(std::string_view text, std::string& encoded) const;
  // Discards what has arrived and was not read. Telnet commands cut by the discard still end
  // where they should, since the discarded bytes pass through the protocol.
  void DiscardUnread();

 private:
  explicit DescriptorLine(int descriptor);
  bool EnterDeviceMode();

  int descriptor_;
  NonBlockingMode flags_;
  std::optional<TelnetProtocol> telnet_;
  std::optional<termios> original_;  // a serial device's settings as found
  bool hasModemLines_ = false;
};

}  // namespace quorax
