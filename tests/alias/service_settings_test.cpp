#include "alias/service_settings.h"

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

const std::vector<std::string> kNineLines{
    "C:\\BBS\\DOOR.SYS", " The Lighthouse BBS ", "John",         "Doe",          " aliases.db",
    "users.lst ",        "forbidden.lst",        "@bbs.example", "unused ninth",
};

// A configuration file of the given lines, read in a fresh directory.
class ServiceSettingsFile : public ::testing::Test {
 protected:
  ServiceConfiguration Read(const std::vector<std::string>& lines, const char* lineEnd = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return ReadServiceConfiguration(directory_.Write("quorax.cfg", text));
  }

 private:
  testing::TempDir directory_;
};

TEST_F(ServiceSettingsFile, TakesLinesFiveToEightAndTheBbsNameWhole) {
  const ServiceConfiguration configuration = Read(kNineLines);
  EXPECT_EQ(configuration.BbsName, " The Lighthouse BBS ");
  EXPECT_EQ(configuration.settings.AliasDatabasePath, " aliases.db");
  EXPECT_EQ(configuration.settings.UserListPath, "users.lst ");
  EXPECT_EQ(configuration.settings.ForbiddenListPath, "forbidden.lst");
  EXPECT_EQ(configuration.settings.AddressSuffix, "@bbs.example");
}

TEST_F(ServiceSettingsFile, NineLinesWithTheNinthEmptyAreEnough) {
  std::vector<std::string> lines = kNineLines;
  lines[8] = "";
  EXPECT_EQ(Read(lines).settings.AddressSuffix, "@bbs.example");
}

TEST_F(ServiceSettingsFile, AnEmptyLineGivesAnEmptyValue) {
  std::vector<std::string> lines = kNineLines;
  lines[7] = "";
  EXPECT_EQ(Read(lines).settings.AddressSuffix, "");
}

TEST_F(ServiceSettingsFile, LinesAfterTheNinthAreNeverUsed) {
  std::vector<std::string> lines = kNineLines;
  lines.push_back("tenth");
  EXPECT_EQ(Read(lines).settings.AliasDatabasePath, " aliases.db");
}

TEST_F(ServiceSettingsFile, LinesEndedByLineFeedAloneReadTheSame) {
  EXPECT_EQ(Read(kNineLines, "\n").settings.UserListPath, "users.lst ");
}

TEST(ServiceSettings, FewerThanNineLinesIsInputPastEnd) {
  testing::TempDir directory;
  const std::vector<std::string> eight(kNineLines.begin(), kNineLines.end() - 1);
  const std::string path = directory.Write("quorax.cfg", CrLfText(eight));
  EXPECT_EQ(FailureOf([&] { ReadServiceConfiguration(path); }).code, failure_code::kInputPastEnd);
}

TEST(ServiceSettings, AFileThatCannotBeOpenedFailsWithItsCode) {
  testing::TempDir directory;
  EXPECT_EQ(FailureOf([] { ReadServiceConfiguration("LOCAL"); }).code, failure_code::kFileNotFound);
  EXPECT_EQ(FailureOf([] { ReadServiceConfiguration("nowhere/quorax.cfg"); }).code,
            failure_code::kPathNotFound);
  EXPECT_EQ(FailureOf([] { ReadServiceConfiguration(""); }).code, failure_code::kBadFileName);
}

TEST(ServiceSettings, TheNameIsFoundWithoutRegardToLetterCase) {
  testing::TempDir directory;
  directory.Write("quorax.cfg", CrLfText(kNineLines));
  EXPECT_EQ(ReadServiceConfiguration("QUORAX.CFG").settings.ForbiddenListPath, "forbidden.lst");
}

}  // namespace
}  // namespace quorax
