// Feeds arbitrary file contents and candidate aliases to the alias files' line reader, their
// three searches and the alias rule. No crash; the reader delivers the lines a reference
// splitter finds (a line past its limit cut to it); each search answers as a naive search over
// those lines; an alias the rule accepts is safe to write into a line and found there.
//
// The input: a shape byte, a filler byte, a length byte, that many bytes of candidates split
// at NUL bytes, then the file contents. The shape can put a line near the reader's line limit
// in front of the contents, so that the contents cross the end of the reader's first block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "alias/alias_files.h"
#include "alias/alias_rule.h"
#include "alias/line_stream.h"
#include "fuzz/fuzz_directory.h"

namespace {

constexpr std::size_t kOptionBytes = 3;
constexpr std::size_t kMostTypedCandidates = 4;

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

// The lines of the file as the reader documents them: split at LF, each cut to the line
// limit, then a CR at its end dropped; no line after a final LF.
std::vector<std::string_view> ReferenceLines(std::string_view contents) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    const std::size_t newline = std::min(contents.find('\n', start), contents.size());
    std::string_view line = contents.substr(start, std::min(newline - start, quorax::kLongestLine));
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = newline + 1;
  }
  return lines;
}

// The word of a line: its text up to the first blank; an empty line has none.
bool ReferenceWordIs(std::string_view line, std::string_view word, bool ignoringCase) {
  if (line.empty()) return false;
  const std::string_view lineWord = line.substr(0, line.find(' '));
  return ignoringCase ? EqualIgnoringCase(lineWord, word) : lineWord == word;
}

// Whether the reader delivers the lines, in order.
bool ReadsLines(const std::string& path, const std::vector<std::string_view>& lines) {
  std::size_t next = 0;
  const bool differs = quorax::FindLine(
      path, [&](std::string_view line) { return next == lines.size() || line != lines[next++]; });
  return !differs && next == lines.size();
}

// The file the input describes: when the shape's low bits are 1, a first line of filler in
// front of the contents, from 128 bytes short of the reader's line limit (and its block) to
// 124 past it, as its high bits say.
std::string FileContents(uint8_t shape, char filler, std::string_view contents) {
  std::string file;
  if ((shape & 3) == 1) file.assign(quorax::kLongestLine - 128 + (shape >> 2) * 4, filler);
  return file + std::string(contents);
}

// A candidate taken from the file and its upper-cased form, unless it is long: the reader's
// lines are compared whole already, and long comparisons slow the runs down.
void AddFileCandidate(std::vector<std::string>& candidates, std::string_view candidate) {
  constexpr std::size_t kLongestFileCandidate = 64;
  if (candidate.size() > kLongestFileCandidate) return;
  candidates.emplace_back(candidate);
  candidates.push_back(UpperCase(candidate));
}

// The candidates of the input, then the first line's word and the last line.
std::vector<std::string> Candidates(std::string_view typed,
                                    const std::vector<std::string_view>& lines) {
  std::vector<std::string> candidates;
  for (std::size_t start = 0; start <= typed.size() && candidates.size() < kMostTypedCandidates;) {
    const std::size_t end = std::min(typed.find('\0', start), typed.size());
    candidates.emplace_back(typed.substr(start, end - start));
    start = end + 1;
  }
  if (!lines.empty()) {
    AddFileCandidate(candidates, lines.front().substr(0, lines.front().find(' ')));
    AddFileCandidate(candidates, lines.back());
  }
  return candidates;
}

// An alias the rule accepts: printable ASCII without a blank or a character a mail gateway
// reads as a pipe, file, route or quote, and found as the word of the line it is written into.
void CheckAcceptedAlias(std::string_view alias) {
  if (alias.empty() || alias.size() > quorax::kMaxAliasLength) std::abort();
  for (const char c : alias) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte <= ' ' || byte >= 127) std::abort();
    if (std::string_view("|/\\@:\"'`<>,;()[]{}!$&*?=%#~^+").find(c) != std::string_view::npos) {
      std::abort();
    }
  }
  const std::string line = std::string(alias) + " local.part";
  if (!quorax::LineWordIs(line, alias) || !quorax::LineWordIsIgnoringCase(UpperCase(line), alias)) {
    std::abort();
  }
}

template <typename Matches>
bool AnyReferenceLine(const std::vector<std::string_view>& lines, Matches matches) {
  return std::any_of(lines.begin(), lines.end(), matches);
}

void CheckSearches(const std::string& path, const std::vector<std::string_view>& lines,
                   const std::string& candidate) {
  const bool outgoing = AnyReferenceLine(
      lines, [&](std::string_view line) { return ReferenceWordIs(line, candidate, false); });
  const bool inUse = AnyReferenceLine(
      lines, [&](std::string_view line) { return ReferenceWordIs(line, candidate, true); });
  const bool forbidden = AnyReferenceLine(
      lines, [&](std::string_view line) { return EqualIgnoringCase(line, candidate); });
  if (quorax::HasOutgoingAlias(path, candidate) != outgoing) std::abort();
  if (quorax::AliasInUse(path, candidate) != inUse) std::abort();
  if (quorax::IsForbiddenAlias(path, candidate) != forbidden) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const quorax::fuzz::FuzzDirectory directory;
  if (size < kOptionBytes) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t typedLength = std::min<std::size_t>(data[2], size - kOptionBytes);
  const std::string_view typed = input.substr(kOptionBytes, typedLength);
  const std::string contents =
      FileContents(data[0], input[1], input.substr(kOptionBytes + typedLength));
  const std::string path = directory.files.Write("aliases.txt", contents);

  const std::vector<std::string_view> lines = ReferenceLines(contents);
  if (!ReadsLines(path, lines)) std::abort();
  for (const std::string& candidate : Candidates(typed, lines)) {
    if (quorax::IsValidAlias(candidate)) CheckAcceptedAlias(candidate);
    CheckSearches(path, lines, candidate);
  }
  return 0;
}
