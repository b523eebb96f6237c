#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/failure.h"

#include "platform/wake_source.h"

namespace quorax {

// The answer of the driver mode's open when the line is usable.
inline constexpr int16_t kDriverAnswered = 0x1954;

// The caller's line. Carrier loss found while sending or while testing for a byte raises a
// notice that the framework collects at its next step boundary.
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
  // The next received byte, 0 at once when none is waiting.
  virtual uint8_t ReadByte() = 0;
  // Sends every byte in order; stops at the byte where carrier is found lost and raises the notice.
  virtual void SendText(std::string_view text) = 0;
  // True when carrier detect is off; false when no port is open.
  virtual bool CarrierLost() = 0;
  // Makes every later Open take the caller's line from a descriptor the door inherited from
  // the BBS (`kind` 1 a serial terminal, 2 a telnet socket) instead of a COM port or standard
  // input and output; Open then answers as in driver mode.
  virtual void UseInheritedDescriptor(int16_t kind, int descriptor) = 0;
  // Why the last Open found no usable line: the device or descriptor it tried, and the reason;
  // nothing when it found one or cannot tell.
  virtual std::optional<Failure> OpenFailure() const { return std::nullopt; }

  bool CarrierLossNoticed() const { return carrierLossNoticed_; }
  void ClearCarrierLossNotice() { carrierLossNoticed_ = false; }

 protected:
  void RaiseCarrierLossNotice() { carrierLossNoticed_ = true; }

 private:
  bool carrierLossNoticed_ = false;
};

}  // namespace quorax
