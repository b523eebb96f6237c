#include "tools/aliases/alias_records.h"

namespace quorax {

namespace {

// The characters that RFC 5322 keeps out of an unquoted address part.
constexpr std::string_view kAddressSpecials = "()<>[]:;@\\,\"";

bool IsBlankOrControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte == 0x7F;
}

// Bytes from 0x80 on: a mail server that reads its tables as UTF-8 drops a line holding one
// that is not part of a UTF-8 character, and the code-page-437 letters never are.
bool IsOutsideAscii(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

// The first byte that may not stand in an unquoted address part, if there is one.
std::optional<char> FirstForbiddenByte(std::string_view text) {
  for (const char c : text) {
    if (IsBlankOrControl(c) || IsOutsideAscii(c) ||
        kAddressSpecials.find(c) != std::string_view::npos) {
      return c;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<AliasRecord> SplitRecord(std::string_view line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  return AliasRecord{line.substr(0, blank), line.substr(blank + 1)};
}

std::optional<std::string> LocalPartFault(std::string_view localPart) {
  if (localPart.empty()) return "is empty";
  if (localPart.size() > kMaxLocalPartLength) return "is longer than 64 characters";
  const std::optional<char> forbidden = FirstForbiddenByte(localPart);
  if (!forbidden) return std::nullopt;
  if (*forbidden == ' ') return "holds a blank";
  if (IsOutsideAscii(*forbidden)) return "holds a byte outside printable ASCII";
  if (IsBlankOrControl(*forbidden)) return "holds a control character";
  return std::string("holds \"") + *forbidden + '"';
}

bool IsUsableAddressSuffix(std::string_view suffix) {
  return suffix.size() > 1 && suffix.front() == '@' && !FirstForbiddenByte(suffix.substr(1));
}

}  // namespace quorax
