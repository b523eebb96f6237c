#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "terminal/console_messages.h"

namespace quorax {

// One console's connection as the door holds it: never waited on. What arrives is read as it
// comes; what the door sends is queued and written as the socket takes it. A console that lets
// the queue grow past its bound has stopped reading and is given up.
class ConsoleLink {
 public:
  // Room for a few whole drawings of the largest window a console may have (1000x1000 cells
  // drawn blank by blank come to about 1 MiB).
  static constexpr std::size_t kLargestQueue = std::size_t{4} << 20;

  // Takes ownership of a connected, non-blocking socket.
  explicit ConsoleLink(int descriptor) : descriptor_(descriptor) {}
  ConsoleLink(const ConsoleLink&) = delete;
  ConsoleLink& operator=(const ConsoleLink&) = delete;

  int Descriptor() const { return descriptor_.get(); }

  // Reads what has arrived; false once the console has gone.
  bool Receive();
  // True once the console has sent what is no message.
  bool Broken() const { return reader_.Broken(); }
  // The next message read, if one is complete.
  std::optional<ConsoleMessage> Next() { return reader_.Next(); }
  // Queues a message and writes what the socket takes; false when the console has gone or
  // its queue has overflowed.
  bool Send(ConsoleMessageKind kind, std::string_view payload = {});
  // Writes what the socket takes of the queue; false when the console has gone.
  bool Flush();
  bool Queued() const { return !queue_.empty(); }

 private:
  FileDescriptor descriptor_;
  ConsoleMessageReader reader_;
  std::string queue_;
};

}  // namespace quorax
