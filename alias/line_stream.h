#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/files/files.h"

namespace quorax {

// How a line of a file ends: CR LF, a line feed alone, or nothing (the last line of a file
// that does not end with a line end, or a line cut at kLongestLine).
enum class LineEnd { kCrLf, kLineFeed, kNone };

// One line of a file, its line end left out of the text.
struct TextLine {
  std::string_view text;
  LineEnd end;
};

// The longest line delivered whole; a longer line is delivered cut to this length.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 18;

// Reads a text file in large blocks of whole lines, without copying lines.
class TextLineStream {
 public:
  // Opens the file, its name found without regard to letter case; throws the Failure of a
  // file that cannot be opened.
  explicit TextLineStream(const std::string& path);

  // The next run of lines, each ended by a line feed except a last line without one at the
  // end of the file and a line cut at kLongestLine; nothing at the end. The view is valid
  // until the next call.
  std::optional<std::string_view> NextLines();

 private:
  bool ReadMore();
  void SkipRestOfLine();

  std::string path_;
  FileDescriptor file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;  // the first byte not yet delivered
  std::size_t end_ = 0;    // the end of the bytes read
  bool endOfFile_ = false;
  bool cutLine_ = false;  // the last line delivered was cut; its rest is still to be skipped
};

namespace line_scan {

#if defined(__SSE2__)
// Line feeds are found 16 bytes at a time with SSE2 (every x86-64 processor has it).
inline constexpr std::size_t kScanWidth = 16;
inline constexpr int kMarkBits = 1;

// One bit for each of the 16 bytes at `bytes` that is a line feed, the first byte lowest.
inline uint64_t NewlineMarks(const char* bytes) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
}
#else
// Line feeds are found a machine word at a time.
inline constexpr std::size_t kScanWidth = sizeof(uint64_t);
inline constexpr int kMarkBits = 8;

// Bit 7 of each of the 8 bytes at `bytes` that is a line feed, the first byte lowest.
inline uint64_t NewlineMarks(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, kScanWidth);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t zeroWhereNewline = word ^ 0x0A0A0A0A0A0A0A0AULL;
  return ~(((zeroWhereNewline & kLowBits) + kLowBits) | zeroWhereNewline | kLowBits);
}
#endif

// The bytes in a block of kBlockWidth at `bytes` that are `folded` once bit 5 (0x20) is set in
// them, one bit each, the first byte lowest: both cases of an ASCII letter given in lower case.
inline constexpr std::size_t kBlockWidth = 64;

#if defined(__SSE2__)
inline uint64_t FoldedByteMarks(const char* bytes, char folded) {
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i wanted = _mm_set1_epi8(folded);
  uint64_t marks = 0;
  for (std::size_t part = 0; part < kBlockWidth / 16; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto hits = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chunk, caseBit), wanted)));
    marks |= uint64_t{hits} << (16 * part);
  }
  return marks;
}
#else
inline uint64_t FoldedByteMarks(const char* bytes, char folded) {
  uint64_t marks = 0;
  for (std::size_t i = 0; i < kBlockWidth; ++i) {
    marks |= uint64_t{(bytes[i] | 0x20) == folded} << i;
  }
  return marks;
}
#endif

// The line from `start` to `end`, a CR before its end dropped; `newline` when a line feed
// follows it.
inline TextLine LineAt(const char* data, std::size_t start, std::size_t end, bool newline) {
  TextLine line{std::string_view(data + start, end - start), LineEnd::kNone};
  const bool carriageReturn = line.text.ends_with('\r');
  if (carriageReturn) line.text.remove_suffix(1);
  if (newline) line.end = carriageReturn ? LineEnd::kCrLf : LineEnd::kLineFeed;
  return line;
}

// Calls `matches` with each line of a run of lines until it returns true; whether one did.
// Line ends are found many bytes at a time, so that a search costs little more than reading
// the file.
template <typename Predicate>
bool AnyLine(std::string_view lines, Predicate& matches) {
  const char* data = lines.data();
  std::size_t start = 0;
  std::size_t at = 0;
  for (; at + kScanWidth <= lines.size(); at += kScanWidth) {
    for (uint64_t marks = NewlineMarks(data + at); marks != 0; marks &= marks - 1) {
      const std::size_t end = at + static_cast<std::size_t>(std::countr_zero(marks) / kMarkBits);
      if (matches(LineAt(data, start, end, true))) return true;
      start = end + 1;
    }
  }
  for (; at < lines.size(); ++at) {
    if (data[at] != '\n') continue;
    if (matches(LineAt(data, start, at, true))) return true;
    start = at + 1;
  }
  return start < lines.size() && matches(LineAt(data, start, lines.size(), false));
}

// Calls `matches` with the lines of a run of lines that begin with a byte that is `folded`
// once bit 5 is set in it, in order, until it returns true; whether one did. Only such bytes
// are looked at one by one, found a block at a time, and only the lines they begin are taken
// apart, so that a search for a word costs about what reading the file does.
template <typename Predicate>
bool AnyLineBeginningWith(std::string_view lines, char folded, Predicate& matches) {
  const char* data = lines.data();
  auto lineMatches = [&](std::size_t start) {
    if (start != 0 && data[start - 1] != '\n') return false;
    const auto* newline =
        static_cast<const char*>(std::memchr(data + start, '\n', lines.size() - start));
    const std::size_t end =
        newline != nullptr ? static_cast<std::size_t>(newline - data) : lines.size();
    return matches(LineAt(data, start, end, newline != nullptr));
  };
  std::size_t at = 0;
  for (; at + kBlockWidth <= lines.size(); at += kBlockWidth) {
    for (uint64_t marks = FoldedByteMarks(data + at, folded); marks != 0; marks &= marks - 1) {
      if (lineMatches(at + static_cast<std::size_t>(std::countr_zero(marks)))) return true;
    }
  }
  for (; at < lines.size(); ++at) {
    if ((data[at] | 0x20) == folded && lineMatches(at)) return true;
  }
  return false;
}

// Calls `matches` with each line of the file, with its line end, in order until it returns
// true; whether one did.
template <typename Predicate>
bool FindTextLine(const std::string& path, Predicate& matches) {
  TextLineStream stream(path);
  while (const std::optional<std::string_view> lines = stream.NextLines()) {
    if (AnyLine(*lines, matches)) return true;
  }
  return false;
}

}  // namespace line_scan

// Calls `matches` with each line of the file, without its line end, in order until it
// returns true; whether one did. Reads no further than the block of the first matching line.
template <typename Predicate>
bool FindLine(const std::string& path, Predicate&& matches) {
  auto textMatches = [&](const TextLine& line) { return matches(line.text); };
  return line_scan::FindTextLine(path, textMatches);
}

// Calls `matches` in order with each line of the file that begins with `first` in either ASCII
// letter case, and with lines that begin with a byte differing from it in bit 5 (0x20) alone,
// without its line end, until it returns true; whether one did. `matches` must refuse every
// line that begins otherwise. Far faster than FindLine where few lines begin so.
template <typename Predicate>
bool FindLineBeginningWith(const std::string& path, char first, Predicate&& matches) {
  const auto folded = static_cast<char>(first | 0x20);
  auto textMatches = [&](const TextLine& line) { return matches(line.text); };
  TextLineStream stream(path);
  while (const std::optional<std::string_view> lines = stream.NextLines()) {
    if (line_scan::AnyLineBeginningWith(*lines, folded, textMatches)) return true;
  }
  return false;
}

// Calls `visit` with each line of the file in order and its number, counted from 1. A line
// cut at kLongestLine counts as one line.
template <typename Visitor>
void ForEachLine(const std::string& path, Visitor&& visit) {
  std::size_t number = 0;
  auto visitAll = [&](const TextLine& line) {
    visit(line, ++number);
    return false;
  };
  line_scan::FindTextLine(path, visitAll);
}

}  // namespace quorax
