#pragma once

namespace quorax {

// One open connection to the caller as the serial port drives it: the descriptors bytes come
// in and go out on, and what the line itself says about carrier. Destroying it puts the line
// back as it was found.
class SerialLine {
 public:
  virtual ~SerialLine() = default;

  virtual int ReceiveDescriptor() const = 0;
  virtual int SendDescriptor() const = 0;
  // True when the line's own carrier-detect signal is off; false on a line without one,
  // where only a hang-up tells that the caller is gone.
  virtual bool CarrierDropped() const = 0;
};

}  // namespace quorax
