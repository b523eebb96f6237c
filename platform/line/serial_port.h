#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/process/failure.h"

#include "platform/process/wake_source.h"
#include "terminal/utf8_codec.h"

namespace quorax {

// The answer of the driver mode's open when the line is usable.
inline constexpr int16_t kDriverAnswered = 0x1954;

// The caller's line. Carrier loss found while sending or while testing for a byte raises a
// notice that the framework collects at its next step boundary.
//
// The door speaks code page 437. For a caller whose terminal is UTF-8 (UseUtf8) the line
// translates both ways above whatever the line itself does (telnet on a socket): every byte
// sent becomes the UTF-8 of its glyph, and every typed character its CP437 byte.
class SerialPort : public WakeSource {
 public:
  virtual ~SerialPort() = default;

  // Opens COM `port`. In driver mode the result is the driver's status (kDriverAnswered when
  // the line is usable); in direct mode `irq` selects the interrupt line and the result is 0.
  virtual int16_t Open(int16_t port, int16_t irq, bool driverMode) = 0;
  // Releases the port, leaving it as it was before the open; harmless when none is open.
  virtual void Close() = 0;
  virtual void FlushInput() = 0;
  // True when a received byte is waiting; false and the notice raised when carrier is gone.
  virtual bool ByteWaiting() = 0;
  // The next received byte, 0 at once when none is waiting (nor the rest of a UTF-8
  // character begun).
  uint8_t ReadByte();
  // Sends every byte in order; stops at the byte where carrier is found lost and raises the notice.
  void SendText(std::string_view text);
  // True when carrier detect is off; false when no port is open.
  virtual bool CarrierLost() = 0;
  // Makes every later Open take the caller's line from a descriptor the door inherited from
  // the BBS (`kind` 1 a serial terminal, 2 a telnet socket) instead of a COM port or standard
  // input and output; Open then answers as in driver mode. With `standardIoOtherwise`, a
  // descriptor that is no such line (-1, a closed one, a standard input that is no socket)
  // gives way to standard input and output, as driver mode opens them.
  virtual void UseInheritedDescriptor(int16_t kind, int descriptor, bool standardIoOtherwise) = 0;
  // Why the last Open found no usable line: the device or descriptor it tried, and the reason;
  // nothing when it found one or cannot tell.
  virtual std::optional<Failure> OpenFailure() const { return std::nullopt; }

  bool CarrierLossNoticed() const { return carrierLossNoticed_; }
  void ClearCarrierLossNotice() { carrierLossNoticed_ = false; }

  // Translates between code page 437 and UTF-8 from now on (true) or not (false).
  void UseUtf8(bool utf8);
  bool SpeaksUtf8() const { return utf8_; }

 protected:
  void RaiseCarrierLossNotice() { carrierLossNoticed_ = true; }
  // The line's own bytes, as ReadByte and SendText describe them.
  virtual uint8_t ReceiveByte() = 0;
  virtual void SendBytes(std::string_view bytes) = 0;

 private:
  bool carrierLossNoticed_ = false;
  bool utf8_ = false;
  Utf8Decoder decoder_;
};

}  // namespace quorax
