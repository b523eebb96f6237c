#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorax {

// The messages between the door and a sysop's console on the node's console socket. Each is
// framed as its kind (one byte), the payload's length (two bytes, most significant first) and
// the payload.
enum class ConsoleMessageKind : uint8_t {
  // From the console.
  kAttach = 'A',      // window rows and columns (two bytes each), then the terminal type
  kKeys = 'K',        // what the sysop typed, as the terminal sent it
  kWindowSize = 'W',  // window rows and columns after a resize
  kQuery = 'Q',       // asks for the call's summary; no payload
  // From the door.
  kView = 'V',     // what the view's terminal receives
  kRefused = 'R',  // why the door turned the console away
  kSummary = 'S',  // node, minutes left (two bytes each, the minutes signed), the caller's name
  kEnded = 'E',    // the door has ended; why, when it knows (one of the words below)
};

// Why a call ended, as the end message tells a console.
inline constexpr std::string_view kEndedBySysop = "sysop";  // the sysop's F8
inline constexpr std::string_view kEndedByHangUp = "hangup";
inline constexpr std::string_view kEndedByTimeLimit = "time";
inline constexpr std::string_view kEndedByKeyboardTimeout = "keyboard";

inline constexpr std::size_t kLargestConsolePayload = 4096;

struct ConsoleMessage {
  ConsoleMessageKind kind{};
  std::string payload;
  bool operator==(const ConsoleMessage&) const = default;
};

// The framed bytes of a message; a payload longer than kLargestConsolePayload is cut there.
std::string FrameConsoleMessage(ConsoleMessageKind kind, std::string_view payload = {});

// Takes messages out of a byte stream as they complete. A frame of an unknown kind or with a
// payload above the largest breaks the stream for good: the peer is not speaking this protocol.
class ConsoleMessageReader {
 public:
  void Feed(std::string_view bytes);
  // The next complete message, nothing while a frame is still partial or the stream is broken.
  std::optional<ConsoleMessage> Next();
  bool Broken() const { return broken_; }

 private:
  std::string pending_;
  bool broken_ = false;
};

struct WindowSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const WindowSize&) const = default;
};

struct AttachRequest {
  WindowSize size;
  std::string terminalType;
  bool operator==(const AttachRequest&) const = default;
};

struct CallSummary {
  int node = 0;
  int minutesLeft = 0;
  std::string callerName;
  bool operator==(const CallSummary&) const = default;
};

std::string EncodeWindowSize(const WindowSize& size);
std::optional<WindowSize> DecodeWindowSize(std::string_view payload);
std::string EncodeAttachRequest(const AttachRequest& request);
// Nothing for a payload too short or a terminal type that is not a plain terminfo name
// (letters, digits and . _ + -, at most 64 characters), which could name a file elsewhere.
std::optional<AttachRequest> DecodeAttachRequest(std::string_view payload);
std::string EncodeCallSummary(const CallSummary& summary);
std::optional<CallSummary> DecodeCallSummary(std::string_view payload);

}  // namespace quorax
