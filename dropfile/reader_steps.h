#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dropfile/line_rules.h"
#include "session/session.h"

namespace quorax {

// Completes the record after any reader: a FirstName from the first word of a two-word
// FullName, and LocalMode from a BaudRate of exactly "LOCAL".
void CompleteCallerInfo(CallerInfo& caller);

// Returns when the drop file exists and opens for reading. A directory is Failure 75, as any
// path that is not a regular file is when it is read. Otherwise shows "Error reading System
// File!!" on the local screen, waits 4 seconds (a local key ends the wait) and throws Failure
// 53 with the reader's location code.
void RequireDropFile(Door& door, const std::string& path, int16_t location);

// How a text format's lines are taken from its file: the first `count` of them.
using TextLinesReader = std::vector<std::string> (*)(const std::string& path, std::size_t count);

// The first `count` lines of a text drop file, blanks removed at both ends (ReadTextLines).
std::vector<std::string> ReadTrimmedLines(const std::string& path, std::size_t count);

// The same lines taken whole.
std::vector<std::string> ReadUntrimmedLines(const std::string& path, std::size_t count);

// A text format as its reader's first steps need it: its kind, the location of its missing
// file's failure, its line rules (one a line) and how its lines are read.
struct TextDropFile {
  DropFileKind kind;
  int16_t location;
  std::span<const LineRule> rules;
  TextLinesReader readLines = ReadTrimmedLines;
};

// The first steps of every text format's reader: DropFileType set to the format's kind, the
// file required, its lines read and the rules of lines 1 to `rulesUntil` applied. The lines
// are returned for the rest of the reader.
std::vector<std::string> ReadTextDropFile(Door& door, const std::string& path,
                                          const TextDropFile& format, std::size_t rulesUntil);

}  // namespace quorax
