#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dropfile/line_rules.h"
#include "platform/process/failure.h"
#include "session/session.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/test_platform.h"
#include "tests/harness/text_lines.h"

namespace quorax::testing {

// The lines with line `number` (from 1) replaced, and empty lines added up to it.
inline std::vector<std::string> WithLine(std::vector<std::string> lines, std::size_t number,
                                         const std::string& text) {
  lines.resize(std::max(lines.size(), number));
  lines[number - 1] = text;
  return lines;
}

// The lines with each line numbered (from 1) in `changes` replaced, as WithLine does.
inline std::vector<std::string> WithLines(std::vector<std::string> lines,
                                          const std::map<std::size_t, std::string>& changes) {
  for (const auto& [number, text] : changes) lines = WithLine(std::move(lines), number, text);
  return lines;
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

// One changed line of a fixture file and what the reader makes of it.
struct LineCase {
  const char* name;
  std::size_t line;
  const char* text;
  std::vector<FieldValue> expected;
};

inline void PrintTo(const LineCase& c, std::ostream* out) {
  *out << c.name;
}

// A session starting at `start` whose drop file is `bytes` under `name` in its temporary
// directory.
struct DropFileSession : TestSession {
  DropFileSession(const std::string& name, const std::string& bytes, DateTime start = {})
      : TestSession(start) {
    door.caller.DropFilePath = directory.Write(name, bytes);
  }
  // The drop file as it is now, after a write-back.
  std::string Written() const { return directory.Read(door.caller.DropFilePath); }
  std::vector<std::string> WrittenLines() const { return CrLfLines(Written()); }
};

// The test name of a parameter case that has a `name`.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& parameter) {
  return parameter.param.name;
}

}  // namespace quorax::testing
