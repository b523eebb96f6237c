#include "alias/line_stream.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/process/failure.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

using testing::CrLfText;
using testing::FailureOf;

std::vector<std::string> StreamedLines(const std::string& path) {
  std::vector<std::string> lines;
  EXPECT_FALSE(FindLine(path, [&](std::string_view line) {
    lines.emplace_back(line);
    return false;
  }));
  return lines;
}

TEST(FindLine, EndsLinesAtCrLfOrLineFeedAndKeepsALastLineWithoutEnd) {
  testing::TempDir directory;
  const std::string path = directory.Write("lines", "one\r\ntwo\n\r\nthr\ree\r\nlast");
  EXPECT_EQ(StreamedLines(path), (std::vector<std::string>{"one", "two", "", "thr\ree", "last"}));
}

TEST(FindLine, AnEmptyFileHasNoLines) {
  testing::TempDir directory;
  EXPECT_TRUE(StreamedLines(directory.Write("empty", "")).empty());
}

TEST(FindLine, LinesAcrossManyBuffersArriveWhole) {
  testing::TempDir directory;
  std::vector<std::string> lines;
  for (int i = 0; i < 100000; ++i) lines.push_back("alias" + std::to_string(i) + " user.name");
  EXPECT_EQ(StreamedLines(directory.Write("big", CrLfText(lines))), lines);
}

TEST(FindLine, AnOverlongLineIsCutAndTheNextLineFollows) {
  testing::TempDir directory;
  const std::string overlong(kLongestLine + 100, 'x');
  const std::string exact(kLongestLine, 'y');
  const std::vector<std::string> lines =
      StreamedLines(directory.Write("long", overlong + "\r\n" + exact + "\r\nnext\r\n"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], overlong.substr(0, kLongestLine));
  EXPECT_EQ(lines[1], exact);
  EXPECT_EQ(lines[2], "next");
}

TEST(TextLineStream, AFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
  testing::TempDir directory;
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  ::mkdir("folder", 0700);
  EXPECT_EQ(FailureOf([] { TextLineStream stream("fifo"); }).code,
            failure_code::kPathFileAccessError);
  EXPECT_EQ(FailureOf([] { TextLineStream stream("folder"); }).code,
            failure_code::kPathFileAccessError);
  EXPECT_EQ(FailureOf([] { TextLineStream stream("missing"); }).code, failure_code::kFileNotFound);
  EXPECT_EQ(FailureOf([] { TextLineStream stream("nowhere/file"); }).code,
            failure_code::kPathNotFound);
  EXPECT_EQ(FailureOf([] { TextLineStream stream(""); }).code, failure_code::kBadFileName);
}

TEST(FindLine, StopsAtTheFirstMatchingLine) {
  testing::TempDir directory;
  const std::string path = directory.Write("lines", CrLfText({"a", "b", "c"}));
  std::vector<std::string> seen;
  EXPECT_TRUE(FindLine(path, [&](std::string_view line) {
    seen.emplace_back(line);
    return line == "b";
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

struct SeenLine {
  std::size_t number;
  std::string text;
  LineEnd end;
  bool operator==(const SeenLine&) const = default;
};

std::vector<SeenLine> NumberedLines(const std::string& path) {
  std::vector<SeenLine> lines;
  ForEachLine(path, [&](const TextLine& line, std::size_t number) {
    lines.push_back({number, std::string(line.text), line.end});
  });
  return lines;
}

TEST(ForEachLine, NumbersEveryLineAndTellsHowItEnds) {
  testing::TempDir directory;
  const std::string path = directory.Write("lines", "one\r\ntwo\n\r\nlast\r");
  EXPECT_EQ(NumberedLines(path), (std::vector<SeenLine>{{1, "one", LineEnd::kCrLf},
                                                        {2, "two", LineEnd::kLineFeed},
                                                        {3, "", LineEnd::kCrLf},
                                                        {4, "last", LineEnd::kNone}}));
}

TEST(ForEachLine, AnOverlongLineCountsAsOneLine) {
  testing::TempDir directory;
  const std::string overlong(kLongestLine + 100, 'x');
  const std::vector<SeenLine> lines =
      NumberedLines(directory.Write("long", "first\n" + overlong + "\r\nnext\r\n"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].end, LineEnd::kNone);
  EXPECT_EQ(lines[2], (SeenLine{3, "next", LineEnd::kCrLf}));
}

}  // namespace
}  // namespace quorax
