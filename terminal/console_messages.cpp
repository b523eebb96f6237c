#include "terminal/console_messages.h"

#include <algorithm>
#include <array>

namespace quorax {

namespace {

constexpr std::size_t kHeaderLength = 3;
constexpr std::size_t kLongestTerminalType = 64;

constexpr std::array<ConsoleMessageKind, 8> kKnownKinds{
    ConsoleMessageKind::kAttach,  ConsoleMessageKind::kKeys, ConsoleMessageKind::kWindowSize,
    ConsoleMessageKind::kQuery,   ConsoleMessageKind::kView, ConsoleMessageKind::kRefused,
    ConsoleMessageKind::kSummary, ConsoleMessageKind::kEnded};

bool IsKnownKind(uint8_t byte) {
  return std::any_of(kKnownKinds.begin(), kKnownKinds.end(), [byte](ConsoleMessageKind kind) {
    return static_cast<uint8_t>(kind) == byte;
  });
}

void AppendNumber(std::string& into, int value) {
  const auto bits = static_cast<uint16_t>(value);
  into += static_cast<char>(bits >> 8);
  into += static_cast<char>(bits & 0xFF);
}

uint16_t NumberAt(std::string_view bytes, std::size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(bytes[at]) << 8) |
                               static_cast<uint8_t>(bytes[at + 1]));
}

bool IsTerminalTypeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '+' || c == '-';
}

bool IsPlainTerminalType(std::string_view type) {
  return !type.empty() && type.size() <= kLongestTerminalType && type.front() != '.' &&
         std::all_of(type.begin(), type.end(), IsTerminalTypeCharacter);
}

}  // namespace

std::string FrameConsoleMessage(ConsoleMessageKind kind, std::string_view payload) {
  payload = payload.substr(0, kLargestConsolePayload);
  std::string frame;
  frame.reserve(kHeaderLength + payload.size());
  frame += static_cast<char>(kind);
  AppendNumber(frame, static_cast<int>(payload.size()));
  frame += payload;
  return frame;
}

void ConsoleMessageReader::Feed(std::string_view bytes) {
  if (!broken_) pending_ += bytes;
}

std::optional<ConsoleMessage> ConsoleMessageReader::Next() {
  if (broken_ || pending_.size() < kHeaderLength) return std::nullopt;
  const std::size_t length = NumberAt(pending_, 1);
  if (!IsKnownKind(static_cast<uint8_t>(pending_[0])) || length > kLargestConsolePayload) {
    broken_ = true;
    pending_.clear();
    return std::nullopt;
  }
  if (pending_.size() < kHeaderLength + length) return std::nullopt;
  ConsoleMessage message{static_cast<ConsoleMessageKind>(pending_[0]),
                         pending_.substr(kHeaderLength, length)};
  pending_.erase(0, kHeaderLength + length);
  return message;
}

std::string EncodeWindowSize(const WindowSize& size) {
  std::string payload;
  AppendNumber(payload, size.rows);
  AppendNumber(payload, size.columns);
  return payload;
}

std::optional<WindowSize> DecodeWindowSize(std::string_view payload) {
  if (payload.size() != 4) return std::nullopt;
  return WindowSize{NumberAt(payload, 0), NumberAt(payload, 2)};
}

std::string EncodeAttachRequest(const AttachRequest& request) {
  return EncodeWindowSize(request.size) + request.terminalType;
}

std::optional<AttachRequest> DecodeAttachRequest(std::string_view payload) {
  if (payload.size() < 4) return std::nullopt;
  const std::string_view type = payload.substr(4);
  if (!IsPlainTerminalType(type)) return std::nullopt;
  return AttachRequest{*DecodeWindowSize(payload.substr(0, 4)), std::string(type)};
}

std::string EncodeCallSummary(const CallSummary& summary) {
  std::string payload;
  AppendNumber(payload, summary.node);
  AppendNumber(payload, summary.minutesLeft);
  return payload + summary.callerName;
}

std::optional<CallSummary> DecodeCallSummary(std::string_view payload) {
  if (payload.size() < 4) return std::nullopt;
  return CallSummary{NumberAt(payload, 0), static_cast<int16_t>(NumberAt(payload, 2)),
                     std::string(payload.substr(4))};
}

}  // namespace quorax
