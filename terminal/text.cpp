/*
 * Trims spaces and changes ASCII letter case, returning a new string each time and leaving the
 * input untouched.
 */
#include "terminal/text.h"

namespace quorax {

std::string TrimLeft(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  // A text of blanks only is handled apart because substr throws when its start is npos.
  return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  // The temporary from TrimLeft lives until TrimRight has copied its result.
  return TrimRight(TrimLeft(text));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

}  // namespace quorax
