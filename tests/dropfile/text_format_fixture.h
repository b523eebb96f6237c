#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "door/session.h"
#include "dropfile/line_rules.h"
#include "platform/failure.h"
#include "tests/harness/test_platform.h"

namespace quorax::testing {

// Lines as a BBS writes them: each ended by CR LF.
inline std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The lines of a written file; every line must end with CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The lines with line `number` (from 1) replaced, and empty lines added up to it.
inline std::vector<std::string> WithLine(std::vector<std::string> lines, std::size_t number,
                                         const std::string& text) {
  lines.resize(std::max(lines.size(), number));
  lines[number - 1] = text;
  return lines;
}

inline std::string FixtureBytes(const std::string& name) {
  std::ifstream file(std::string(QUORAX_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Line numbers (from 1) in which two files differ, counting lines only one of them has.
inline std::vector<std::size_t> DifferingLines(const std::vector<std::string>& a,
                                               const std::vector<std::string>& b) {
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) differing.push_back(i + 1);
  }
  return differing;
}

// One field of the caller record and the value it must hold, compared as its line text.
struct FieldValue {
  const char* name;
  FieldRef field;
  std::string value;
};

inline void ExpectFields(const Door& door, std::span<const FieldValue> expected) {
  for (const FieldValue& field : expected) {
    EXPECT_EQ(FieldText(door, field.field), field.value) << field.name;
  }
}

// A session whose drop file is `bytes` under `name` in its temporary directory.
struct DropFileSession : TestSession {
  DropFileSession(const std::string& name, const std::string& bytes) {
    door.caller.DropFilePath = directory.Write(name, bytes);
  }
  std::vector<std::string> WrittenLines() const {
    return CrLfLines(directory.Read(door.caller.DropFilePath));
  }
};

// The test name of a parameter case that has a `name`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& parameter) {
  return parameter.param.name;
}

// Runs a reader and returns the Failure it throws (a failure code of 0 when none).
template <typename Reader>
Failure FailureOf(Reader&& reader) {
  try {
    reader();
  } catch (const Failure& failure) {
    return failure;
  }
  return Failure{};
}

}  // namespace quorax::testing
