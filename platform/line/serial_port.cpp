#include "platform/line/serial_port.h"

#include <string>

namespace quorax {

void SerialPort::UseUtf8(bool utf8) {
  utf8_ = utf8;
  decoder_ = {};
}

// A UTF-8 character is taken whole when the line holds all its bytes; one whose rest is still
// on its way is finished by a later read.
uint8_t SerialPort::ReadByte() {
  if (!utf8_) return ReceiveByte();
  for (;;) {
    const uint8_t byte = ReceiveByte();
    if (byte == 0) return 0;
    if (const std::optional<uint8_t> cp437 = decoder_.Take(byte)) return *cp437;
    if (!InputHeld()) return 0;
  }
}

void SerialPort::SendText(std::string_view text) {
  if (!utf8_) return SendBytes(text);
  const std::string utf8 = Cp437ToUtf8(text);
  SendBytes(utf8);
}

}  // namespace quorax
