#include "alias/alias_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "alias/line_stream.h"
#include "platform/process/failure.h"
#include "terminal/text.h"
#include "tests/harness/child_process.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/text_lines.h"

namespace quorax {
namespace {

using testing::CrLfText;
using testing::FailureOf;

struct SearchCase {
  const char* name;
  std::vector<std::string> lines;
  std::string candidate;
  bool found;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) {
  return out << c.name;
}

class AliasDatabaseSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(AliasDatabaseSearch, MatchesTheWordOfALineWithoutRegardToCase) {
  testing::TempDir directory;
  const std::string path = directory.Write("aliases.db", CrLfText(GetParam().lines));
  EXPECT_EQ(AliasInUse(path, GetParam().candidate), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AliasDatabaseSearch,
    ::testing::Values(SearchCase{"EmptyDatabase", {}, "JD", false},
                      SearchCase{"SameCase", {"JD john.doe"}, "JD", true},
                      SearchCase{"LowerCase", {"JD john.doe"}, "jd", true},
                      SearchCase{"MixedCase", {"JD john.doe"}, "Jd", true},
                      SearchCase{"IncomingLineLowerCase", {"sales john.doe"}, "Sales", true},
                      SearchCase{"LaterLine", {"AB a.b", "CD c.d", "JD john.doe"}, "jd", true},
                      SearchCase{"LongerWord", {"JDX john.doe"}, "JD", false},
                      SearchCase{"ShorterWord", {"J john.doe"}, "JD", false},
                      SearchCase{"LocalPartIsNoAlias", {"JD john.doe"}, "john.doe", false},
                      SearchCase{"LineWithoutBlankIsItsWord", {"JD"}, "jd", true},
                      SearchCase{"EmptyLinePassedOver", {"", "JD john.doe"}, "jd", true},
                      SearchCase{"LeadingBlankGivesAnEmptyWord", {" JD john.doe"}, "JD", false},
                      SearchCase{"Cp437BytesCompareExactly", {"\x82t\xe9 x"}, "\x90T\xe9", false}));

// The alias files the fast search is held to the line-by-line one on: the alias on the first,
// a middle and the last line, CR LF and LF, a last line without a line end, an alias that is a
// prefix of another, an alias in the middle of other lines, lines that begin with the byte that
// differs from a letter in bit 5 alone, and lines far apart across the search's blocks.
std::vector<std::string> SearchedFiles() {
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "al" + std::to_string(i) + " first.last\r\n";
  const std::string overlong = "Long " + std::string(kLongestLine, 'x');
  return {
      "JD john.doe\r\nsales john.doe\r\nML mary.lee\r\n",
      "JD john.doe\nsales john.doe\nML mary.lee\n",
      "JD john.doe\r\nsales john.doe\r\nML mary.lee",
      "JD john.doe\r\nsales john.doe\r\nML\r",
      "JDX john.doe\r\nJD jane.doe\r\nJ j.j\r\n",
      "AB jd\r\nCD x jd y\r\nEF ab\r\n",
      "\r\n\n jd x\r\njd\r\nDj x\r\n\x11"
      "a x\r\n1a y\r\n_b z\x7f\r\n\x7f"
      "b w\r\n",
      "zz first\r\n" + many + "Mid middle\r\n" + many + "zzLast last\r\n",
      overlong + "\r\nLong after\r\n" + overlong + " tail\r\nLast x",
  };
}

// The words of the file's first and last lines, up to `count` of each.
std::vector<std::string> OuterWords(const std::string& bytes, std::size_t count) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    words.push_back(bytes.substr(start, std::min(bytes.find(' ', start), end) - start));
    start = end + 1;
  }
  if (words.size() > 2 * count) words.erase(words.begin() + count, words.end() - count);
  return words;
}

// The aliases asked for in a file: the outer lines' words in their own case, upper and lower
// case, less their last letter and with one more, and a few that no line holds.
std::vector<std::string> AskedAliases(const std::string& bytes) {
  std::vector<std::string> asked{"",
                                 "nobody",
                                 "J",
                                 "j d",
                                 "1A",
                                 "_B",
                                 "\x7f",
                                 "\x11"
                                 "a",
                                 "zzlast",
                                 "mid",
                                 "MID"};
  for (const std::string& word : OuterWords(bytes, 12)) {
    if (word.empty() || word.size() > 100) continue;
    for (const std::string& form :
         {word, UpperCase(word), LowerCase(word), word.substr(0, word.size() - 1), word + "x"}) {
      asked.push_back(form);
    }
  }
  return asked;
}

TEST(AliasInUse, AnswersAsTheLineByLineSearchForEveryAliasOfEveryFile) {
  testing::TempDir directory;
  for (const std::string& bytes : SearchedFiles()) {
    const std::string path = directory.Write("aliases.db", bytes);
    for (const std::string& alias : AskedAliases(bytes)) {
      const bool lineByLine = FindLine(
          path, [&](std::string_view line) { return LineWordIsIgnoringCase(line, alias); });
      EXPECT_EQ(AliasInUse(path, alias), lineByLine)
          << "alias \"" << alias << "\" in a file of " << bytes.size() << " bytes";
    }
  }
}

TEST(UserListSearch, MatchesTheLocalPartExactly) {
  testing::TempDir directory;
  const std::string path = directory.Write("users.lst", CrLfText({"", "john.doe jd"}));
  EXPECT_TRUE(HasOutgoingAlias(path, "john.doe"));
  EXPECT_FALSE(HasOutgoingAlias(path, "John.Doe"));
  EXPECT_FALSE(HasOutgoingAlias(path, "john"));
  EXPECT_FALSE(HasOutgoingAlias(path, "john.doe jd"));
  EXPECT_FALSE(HasOutgoingAlias(directory.Write("empty.lst", ""), "john.doe"));
}

TEST(ForbiddenListSearch, MatchesWholeLinesWithoutRegardToCase) {
  testing::TempDir directory;
  const std::string path =
      directory.Write("forbidden.lst", CrLfText({"postmaster ", "", "ROOT", "mailer daemon"}));
  EXPECT_TRUE(IsForbiddenAlias(path, "root"));
  EXPECT_TRUE(IsForbiddenAlias(path, "Mailer Daemon"));
  EXPECT_FALSE(IsForbiddenAlias(path, "postmaster"));
  EXPECT_FALSE(IsForbiddenAlias(path, "roots"));
  EXPECT_FALSE(IsForbiddenAlias(directory.Write("empty.lst", ""), "root"));
}

TEST(AliasFileSearch, AMissingFileIsFileNotFound) {
  testing::TempDir directory;
  EXPECT_EQ(FailureOf([] { AliasInUse("aliases.db", "JD"); }).code, failure_code::kFileNotFound);
  EXPECT_EQ(FailureOf([] { HasOutgoingAlias("users.lst", "a"); }).code,
            failure_code::kFileNotFound);
  EXPECT_EQ(FailureOf([] { IsForbiddenAlias("forbidden.lst", "a"); }).code,
            failure_code::kFileNotFound);
}

TEST(AppendLine, AddsTheLineWithCrLfAndReturnsThePreviousLength) {
  testing::TempDir directory;
  directory.Write("aliases.db", "AB a.b\r\n");
  EXPECT_EQ(AppendLine("aliases.db", "JS john.smith"), 8);
  EXPECT_EQ(directory.Read("aliases.db"), "AB a.b\r\nJS john.smith\r\n");
}

TEST(AppendLine, EndsALastLineLeftWithoutItsLineEndFirst) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB a.b", "AB a.b\r\nJS john.smith\r\n"},
      {"AB a.b\n", "AB a.b\nJS john.smith\r\n"},
  };
  for (const auto& [before, after] : cases) {
    testing::TempDir directory;
    directory.Write("aliases.db", before);
    EXPECT_EQ(AppendLine("aliases.db", "JS john.smith"), static_cast<off_t>(before.size()));
    EXPECT_EQ(directory.Read("aliases.db"), after);
    EXPECT_TRUE(AliasInUse("aliases.db", "AB"));
    EXPECT_TRUE(AliasInUse("aliases.db", "js"));
  }
}

TEST(AppendLine, CreatesAMissingFile) {
  testing::TempDir directory;
  EXPECT_EQ(AppendLine("users.lst", "john.smith JS"), 0);
  EXPECT_EQ(directory.Read("users.lst"), "john.smith JS\r\n");
}

TEST(AppendLine, FindsTheFileWithoutRegardToLetterCase) {
  testing::TempDir directory;
  directory.Write("ALIASES.DB", "");
  AppendLine("aliases.db", "JS john.smith");
  EXPECT_EQ(directory.Read("ALIASES.DB"), "JS john.smith\r\n");
  EXPECT_FALSE(directory.Exists("aliases.db"));
}

TEST(AppendLine, RefusesALineHoldingALineBreak) {
  testing::TempDir directory;
  directory.Write("aliases.db", "");
  EXPECT_EQ(FailureOf([] { AppendLine("aliases.db", "JS bob\nroot"); }).code,
            failure_code::kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { AppendLine("aliases.db", "JS bob\rroot"); }).code,
            failure_code::kIllegalFunctionCall);
  EXPECT_EQ(directory.Read("aliases.db"), "");
}

TEST(AppendLine, RefusesAFileThatIsNotARegularFile) {
  testing::TempDir directory;
  ::mkdir("folder", 0700);
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  EXPECT_EQ(FailureOf([] { AppendLine("folder", "x y"); }).code,
            failure_code::kPathFileAccessError);
  EXPECT_EQ(FailureOf([] { AppendLine("fifo", "x y"); }).code, failure_code::kPathFileAccessError);
  EXPECT_EQ(FailureOf([] { AppendLine("nowhere/file", "x y"); }).code, failure_code::kPathNotFound);
}

// Appends in a child process whose files may grow to `limit` bytes only, as on a full disk;
// the child's exit status is the failure code (0 when the append succeeded).
int AppendWithFileSizeLimit(const std::string& path, const std::string& line, rlim_t limit) {
  return testing::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    return static_cast<int>(FailureOf([&] { AppendLine(path, line); }).code);
  });
}

TEST(AppendLine, AShortWriteIsCutBackAndReportedAsDiskFull) {
  testing::TempDir directory;
  directory.Write("aliases.db", "AB a.b\r\n");
  EXPECT_EQ(AppendWithFileSizeLimit("aliases.db", "JS john.smith", 12), failure_code::kDiskFull);
  EXPECT_EQ(directory.Read("aliases.db"), "AB a.b\r\n");
}

TEST(CutBack, TakesBackWhatWasAppended) {
  testing::TempDir directory;
  directory.Write("aliases.db", "AB a.b\r\n");
  const off_t before = AppendLine("aliases.db", "JS john.smith");
  CutBack("aliases.db", before);
  EXPECT_EQ(directory.Read("aliases.db"), "AB a.b\r\n");
}

bool LockedElsewhere(const std::string& path) {
  const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool locked = ::flock(other, LOCK_EX | LOCK_NB) != 0;
  ::close(other);
  return locked;
}

TEST(AliasFileLock, HoldsAnExclusiveLockForItsLifetime) {
  testing::TempDir directory;
  const std::string path = directory.Write("aliases.db", "");
  {
    const AliasFileLock lock(path);
    EXPECT_TRUE(LockedElsewhere(path));
  }
  EXPECT_FALSE(LockedElsewhere(path));
}

TEST(AliasFileLock, SharedHoldersLockOutOnlyTheExclusiveOne) {
  testing::TempDir directory;
  const std::string path = directory.Write("aliases.db", "");
  const AliasFileLock reader(path, LockKind::kShared);
  EXPECT_TRUE(AliasFileLock::TryLock(path, LockKind::kShared).has_value());
  EXPECT_FALSE(AliasFileLock::TryLock(path, LockKind::kExclusive).has_value());
}

TEST(AliasFileLock, TryLockFindsAnExclusiveLockHeldAndThenFree) {
  testing::TempDir directory;
  const std::string path = directory.Write("aliases.db", "");
  {
    const AliasFileLock writer(path);
    EXPECT_FALSE(AliasFileLock::TryLock(path, LockKind::kShared).has_value());
  }
  EXPECT_TRUE(AliasFileLock::TryLock(path, LockKind::kShared).has_value());
}

TEST(AliasFileLock, AMissingFileIsFileNotFound) {
  testing::TempDir directory;
  EXPECT_EQ(FailureOf([] { AliasFileLock lock("aliases.db"); }).code, failure_code::kFileNotFound);
}

}  // namespace
}  // namespace quorax
