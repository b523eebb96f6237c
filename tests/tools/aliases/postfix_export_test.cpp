#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "alias/alias_files.h"
#include "tests/harness/child_process.h"
#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;

const std::string kSoundAliases =
    CrLfText({"JS john.smith", "sales john.smith", "Mary_L mary.lee"});
const std::string kSoundUsers = CrLfText({"john.smith JS", "mary.lee Mary_L"});

const std::string kVirtual =
    "JS@bbs.example.org john.smith@bbs.example.org\n"
    "sales@bbs.example.org john.smith@bbs.example.org\n"
    "Mary_L@bbs.example.org mary.lee@bbs.example.org\n";
const std::string kSenderCanonical =
    "john.smith@bbs.example.org JS@bbs.example.org\n"
    "mary.lee@bbs.example.org Mary_L@bbs.example.org\n";

TEST(PostfixExport, WritesBothLookupTablesExactly) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  EXPECT_EQ(run.exitCode, kToolDone);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.out,
            "./virtual: 3 entries\n"
            "./sender_canonical: 2 entries\n"
            "left out: 0 of 3 alias-database lines, 0 of 2 user-list lines\n");
  EXPECT_EQ(system.directory.Read("virtual"), kVirtual);
  EXPECT_EQ(system.directory.Read("sender_canonical"), kSenderCanonical);
  EXPECT_EQ(std::filesystem::status("virtual").permissions(), std::filesystem::perms(0644));
}

TEST(PostfixExport, LeavesOutTheLinesCheckReportsAndCountsThem) {
  AliasSystem system(
      kSoundAliases + CrLfText({"root bob.jones", "js bob.jones", "bob", "", "B|J b"}),
      kSoundUsers + CrLfText({"bob.jones root", "john.smith sales"}));
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  EXPECT_EQ(run.exitCode, kToolDone);
  EXPECT_EQ(run.errors,
            "quorax-aliases: left out 5 of 8 alias-database lines and 2 of 4 user-list lines; "
            "check names them\n");
  EXPECT_EQ(run.out,
            "./virtual: 3 entries\n"
            "./sender_canonical: 2 entries\n"
            "left out: 5 of 8 alias-database lines, 2 of 4 user-list lines\n");
  EXPECT_EQ(system.directory.Read("virtual"), kVirtual);
  EXPECT_EQ(system.directory.Read("sender_canonical"), kSenderCanonical);
}

TEST(PostfixExport, ReplacesOldTablesKeepingTheirPermissionsAndLeavesNoTemporaryFile) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  system.directory.Write("maps/virtual", "old\n");
  ::chmod("maps/virtual", 0640);
  EXPECT_EQ(system.Run({"export", "postfix", "maps"}).exitCode, kToolDone);
  EXPECT_EQ(system.directory.Read("maps/virtual"), kVirtual);
  EXPECT_EQ(std::filesystem::status("maps/virtual").permissions(), std::filesystem::perms(0640));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("maps")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sender_canonical", "virtual"}));
}

// A link at a table's path, as anyone who may write the folder could make it: the table takes
// the link's place, and the file the link names stays as it was.
TEST(PostfixExport, ASymbolicLinkAtATablesPathIsReplacedAndItsTargetLeftAlone) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  system.directory.Write("etc/passwd", "root:x:0:0\n");
  ::chmod("etc/passwd", 0604);
  std::filesystem::create_symlink("etc/passwd", "virtual");
  const mode_t before = ::umask(022);
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  ::umask(before);
  EXPECT_EQ(run.exitCode, kToolDone);
  EXPECT_FALSE(std::filesystem::is_symlink("virtual"));
  EXPECT_EQ(system.directory.Read("virtual"), kVirtual);
  EXPECT_EQ(std::filesystem::status("virtual").permissions(), std::filesystem::perms(0644));
  EXPECT_EQ(system.directory.Read("etc/passwd"), "root:x:0:0\n");
  EXPECT_EQ(std::filesystem::status("etc/passwd").permissions(), std::filesystem::perms(0604));
}

class NewTableUmask : public ::testing::TestWithParam<std::pair<mode_t, mode_t>> {};

TEST_P(NewTableUmask, GivesNewTablesSixSixSixLessTheUmask) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  const mode_t before = ::umask(GetParam().first);
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  ::umask(before);
  EXPECT_EQ(run.exitCode, kToolDone);
  for (const char* table : {"virtual", "sender_canonical"}) {
    EXPECT_EQ(std::filesystem::status(table).permissions(),
              std::filesystem::perms(GetParam().second))
        << table;
  }
}

INSTANTIATE_TEST_SUITE_P(Umasks, NewTableUmask,
                         ::testing::Values(std::pair<mode_t, mode_t>{077, 0600},
                                           std::pair<mode_t, mode_t>{022, 0644}));

// The export killed halfway through its tables: a file-size limit below the table's size
// ends the tool by SIGXFSZ in the middle of a write. The old tables stay, and nothing else.
TEST(PostfixExport, AnExportKilledHalfwayLeavesTheOldTablesAndNoTemporaryFile) {
  std::string aliases;
  std::string users;
  for (int i = 0; i < 20000; ++i) {
    aliases += "A" + std::to_string(i) + " caller." + std::to_string(i) + "\r\n";
    users += "caller." + std::to_string(i) + " A" + std::to_string(i) + "\r\n";
  }
  AliasSystem system(aliases, users);
  system.directory.Write("maps/virtual", "old\n");
  const int result = testing::RunInChild([] {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit limit{200000, 200000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream out;
    std::ostringstream errors;
    return RunAliasTool({"door.cfg", "export", "postfix", "maps"}, out, errors);
  });
  EXPECT_EQ(result, 1000 + SIGXFSZ);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("maps")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"virtual"}));
  EXPECT_EQ(system.directory.Read("maps/virtual"), "old\n");
}

// Every line of the tables is printable ASCII and names no reserved local part.
TEST(PostfixExport, LeavesOutForbiddenAndEightBitLocalParts) {
  AliasSystem system(kSoundAliases + CrLfText({"RT root", "JC j\x82r\x93me.caf\x82"}),
                     kSoundUsers + CrLfText({"root RT", "j\x82r\x93me.caf\x82 JC"}));
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  EXPECT_EQ(run.exitCode, kToolDone);
  EXPECT_EQ(system.directory.Read("virtual"), kVirtual);
  EXPECT_EQ(system.directory.Read("sender_canonical"), kSenderCanonical);
}

TEST(PostfixExport, AMissingDirectoryIsNamedWithExitTwo) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  const testing::ToolRun run = system.Run({"export", "postfix", "nowhere"});
  EXPECT_EQ(run.exitCode, kToolFailed);
  EXPECT_EQ(run.errors, "quorax-aliases: nowhere/virtual: Path not found\n");
}

TEST(PostfixExport, AnAddressSuffixWithoutTheAtSignExportsNothing) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  std::vector<std::string> configuration = testing::ConfigurationLines();
  configuration[7] = "bbs.example.org";
  system.directory.Write("door.cfg", CrLfText(configuration));
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  EXPECT_EQ(run.exitCode, kToolFailed);
  EXPECT_EQ(run.errors,
            "quorax-aliases: door.cfg:8: address suffix \"bbs.example.org\" is not \"@\" and a "
            "domain; nothing exported\n");
  EXPECT_FALSE(system.directory.Exists("virtual"));
}

// A pipe whose ends close with it.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    Close(ends[0]);
    Close(ends[1]);
  }
  void CloseWriting() { Close(ends[1]); }
  static void Close(int& end) {
    if (end >= 0) ::close(end);
    end = -1;
  }
  int ends[2] = {-1, -1};
};

// Reads one byte; false at the end of the pipe.
bool ReadByte(int end, char& byte) {
  ssize_t n = 0;
  do {
    n = ::read(end, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

// The text up to the first line feed, or to the end of the pipe.
std::string ReadLine(int end) {
  std::string line;
  for (char byte = 0; ReadByte(end, byte) && byte != '\n';) line += byte;
  return line;
}

// A node creating John's outgoing alias: under the door's exclusive lock it appends the alias
// line, tells `locked`, and appends the user-list line once `finish` says so.
pid_t StartAliasCreation(Pipe& locked, Pipe& finish) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  const AliasFileLock lock("aliases.db");
  AppendLine("aliases.db", "JS john.smith");
  const char go = 'L';
  if (::write(locked.ends[1], &go, 1) != 1) ::_exit(3);
  char byte = 0;
  ReadByte(finish.ends[0], byte);
  AppendLine("users.lst", "john.smith JS");
  ::_exit(0);
}

// The export in a process of its own, its standard error on `errors`.
pid_t StartExport(Pipe& errors) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::dup2(errors.ends[1], STDERR_FILENO);
  std::ostringstream out;
  ::_exit(RunAliasTool({"door.cfg", "export", "postfix", "."}, out, std::cerr));
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PostfixExport, WaitsForAnAliasCreationInProgressAndExportsTheFinishedState) {
  AliasSystem system(CrLfText({"Mary_L mary.lee"}), CrLfText({"mary.lee Mary_L"}));
  Pipe locked;
  Pipe finish;
  const pid_t creation = StartAliasCreation(locked, finish);
  char byte = 0;
  ASSERT_TRUE(ReadByte(locked.ends[0], byte)) << "the creation did not take the lock";

  Pipe exportErrors;  // made after the creation started, so that only the export holds it
  const pid_t exporter = StartExport(exportErrors);
  exportErrors.CloseWriting();
  const std::string waiting = ReadLine(exportErrors.ends[0]);
  const char go = 'F';
  EXPECT_EQ(::write(finish.ends[1], &go, 1), 1);  // the creation finishes and lets go of the lock

  EXPECT_EQ(ExitStatusOf(creation), 0);
  EXPECT_EQ(ExitStatusOf(exporter), kToolDone);
  EXPECT_EQ(waiting, "quorax-aliases: waiting while an alias is being created");
  EXPECT_EQ(system.directory.Read("virtual"),
            "Mary_L@bbs.example.org mary.lee@bbs.example.org\n"
            "JS@bbs.example.org john.smith@bbs.example.org\n");
  EXPECT_EQ(system.directory.Read("sender_canonical"),
            "mary.lee@bbs.example.org Mary_L@bbs.example.org\n"
            "john.smith@bbs.example.org JS@bbs.example.org\n");
}

bool PostmapInstalled() {
  return std::system("command -v postmap >/dev/null 2>&1") == 0;
}

// Postfix's own configuration folder for the test: an empty main.cf is all postmap needs,
// where Postfix was installed without a mail configuration.
void GivePostfixAConfiguration(const AliasSystem& system) {
  ::mkdir("postfix", 0755);
  system.directory.Write("postfix/main.cf", "");
  system.directory.Write("postfix/master.cf", "");
  ::setenv("MAIL_CONFIG", (system.directory.Path() / "postfix").c_str(), 1);
}

// Postfix's own postmap, when installed, builds the tables and looks an alias up.
TEST(PostfixExport, PostmapLoadsTheTablesAndAnAliasGivesTheCallersAddress) {
  if (!PostmapInstalled()) GTEST_SKIP() << "postmap is not installed (Debian package postfix)";
  AliasSystem system(kSoundAliases, kSoundUsers);
  GivePostfixAConfiguration(system);
  ASSERT_EQ(system.Run({"export", "postfix", "."}).exitCode, kToolDone);
  ASSERT_EQ(std::system("postmap virtual && postmap sender_canonical"), 0);
  EXPECT_EQ(std::system("test \"$(postmap -q js@bbs.example.org virtual)\" = "
                        "john.smith@bbs.example.org"),
            0);
  EXPECT_EQ(std::system("test \"$(postmap -q John.Smith@bbs.example.org sender_canonical)\" = "
                        "JS@bbs.example.org"),
            0);
  ::unsetenv("MAIL_CONFIG");
}

TEST(PostfixExport, ThePostmapOptionBuildsBothDatabasesAfterTheTables) {
  if (!PostmapInstalled()) GTEST_SKIP() << "postmap is not installed (Debian package postfix)";
  AliasSystem system(kSoundAliases, kSoundUsers);
  GivePostfixAConfiguration(system);
  ::mkdir("maps", 0755);
  const testing::ToolRun run = system.Run({"export", "postfix", "maps", "--postmap"});
  EXPECT_EQ(run.exitCode, kToolDone) << run.errors;
  EXPECT_TRUE(system.directory.Exists("maps/virtual.db"));
  EXPECT_TRUE(system.directory.Exists("maps/sender_canonical.db"));
  EXPECT_EQ(std::system("test \"$(postmap -q sales@bbs.example.org maps/virtual)\" = "
                        "john.smith@bbs.example.org"),
            0);
  ::unsetenv("MAIL_CONFIG");
}

TEST(PostfixExport, ThePostmapOptionWithoutPostfixSaysSoAndExitsWithTwo) {
  const struct {
    std::vector<std::string> words;
    std::string program;
  } cases[] = {
      {{"export", "postfix", ".", "--postmap"}, "postconf"},
      {{"export", "postfix", ".", "--type", "hash", "--postmap"}, "postmap"},
  };
  for (const auto& c : cases) {
    AliasSystem system(kSoundAliases, kSoundUsers);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    const testing::ToolRun run = system.Run(c.words);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.exitCode, kToolFailed);
    EXPECT_EQ(run.errors, "quorax-aliases: --postmap: no " + c.program +
                              " on PATH; install Postfix (Debian: apt-get install postfix) or "
                              "leave --postmap out; the tables are written\n");
    EXPECT_EQ(system.directory.Read("virtual"), kVirtual);
  }
}

// True when Postfix, configured as the test configures it, offers the database type.
bool PostfixOffers(const std::string& type) {
  return std::system(("postconf -m 2>/dev/null | grep -qx " + type).c_str()) == 0;
}

// Each type Postfix offers is built by postmap as --type asks, and Postfix finds the alias in
// it.
TEST(PostfixExport, TheTypeOptionChoosesTheDatabasePostmapBuilds) {
  if (!PostmapInstalled()) GTEST_SKIP() << "postmap is not installed (Debian package postfix)";
  const struct {
    std::string type;
    std::string file;
  } cases[] = {
      {"hash", "maps/virtual.db"}, {"lmdb", "maps/virtual.lmdb"}, {"cdb", "maps/virtual.cdb"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    AliasSystem system(kSoundAliases, kSoundUsers);
    GivePostfixAConfiguration(system);
    if (!PostfixOffers(c.type)) {
      std::cout << "Postfix offers no " << c.type << " here (Debian package postfix-" << c.type
                << "); not tried\n";
      continue;
    }
    ::mkdir("maps", 0755);
    const testing::ToolRun run =
        system.Run({"export", "postfix", "maps", "--postmap", "--type", c.type});
    EXPECT_EQ(run.exitCode, kToolDone) << run.errors;
    EXPECT_TRUE(system.directory.Exists(c.file));
    EXPECT_EQ(std::system(("test \"$(postmap -q sales@bbs.example.org " + c.type +
                           ":maps/virtual)\" = john.smith@bbs.example.org")
                              .c_str()),
              0);
    ::unsetenv("MAIL_CONFIG");
  }
}

TEST(PostfixExport, AnUnknownTypeIsNamedWithExitTwo) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  const testing::ToolRun run = system.Run({"export", "postfix", ".", "--postmap", "--type", "dbm"});
  EXPECT_EQ(run.exitCode, kToolFailed);
  EXPECT_EQ(run.errors,
            "quorax-aliases: --postmap: database type \"dbm\" is none of hash, btree, lmdb and "
            "cdb\n");
}

// What another user could have put in postmap's way refuses it, before it runs: nothing
// outside the tables is written.
TEST(PostfixExport, PostmapIsRefusedWhereAnotherUserCouldTurnItsWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give files to another user";
  constexpr uid_t kNeighbour = 4321;
  const struct {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"a link at the database", [] { ASSERT_EQ(::symlink("../precious", "maps/virtual.db"), 0); },
       "maps/virtual.db is a symbolic link"},
      {"the neighbour's database",
       [] {
         ASSERT_EQ(::close(::open("maps/sender_canonical.db", O_CREAT | O_WRONLY, 0666)), 0);
         ASSERT_EQ(::chown("maps/sender_canonical.db", kNeighbour, kNeighbour), 0);
       },
       "maps/sender_canonical.db is user 4321's file"},
      {"a folder anybody can write", [] { ASSERT_EQ(::chmod("maps", 0777), 0); },
       "maps is a folder other users can write (mode 0777, owner user 0)"},
      {"the neighbour's folder", [] { ASSERT_EQ(::chown("maps", kNeighbour, kNeighbour), 0); },
       "maps is a folder other users can write (mode 0755, owner user 4321)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AliasSystem system(kSoundAliases, kSoundUsers);
    system.directory.Write("precious", "precious");
    ::mkdir("maps", 0755);
    c.arrange();
    const testing::ToolRun run =
        system.Run({"export", "postfix", "maps", "--postmap", "--type", "hash"});
    EXPECT_EQ(run.exitCode, kToolFailed);
    EXPECT_EQ(run.errors, "quorax-aliases: --postmap: " + c.message +
                              "; postmap could be made to write another file there, so it is "
                              "not run (the tables are written)\n");
    EXPECT_EQ(system.directory.Read("precious"), "precious");
    EXPECT_FALSE(system.directory.Exists("maps/virtual.db") &&
                 !std::filesystem::is_symlink("maps/virtual.db"));
  }
}

TEST(PostfixExport, ASharedStickyFolderTakesTheDatabasesOfTheExportersOwnTables) {
  if (!PostmapInstalled()) GTEST_SKIP() << "postmap is not installed (Debian package postfix)";
  AliasSystem system(kSoundAliases, kSoundUsers);
  GivePostfixAConfiguration(system);
  ::mkdir("maps", 0755);
  ASSERT_EQ(::chmod("maps", 01777), 0);
  const testing::ToolRun run =
      system.Run({"export", "postfix", "maps", "--postmap", "--type", "hash"});
  EXPECT_EQ(run.exitCode, kToolDone) << run.errors;
  EXPECT_TRUE(system.directory.Exists("maps/virtual.db"));
  ::unsetenv("MAIL_CONFIG");
}

// A postmap on PATH that first does what a neighbour could between the checks and postmap:
// puts a link to "precious" where each database goes, then runs Postfix's own postmap.
void PutANeighboursPostmapFirstOnPath(const AliasSystem& system, const std::string& path) {
  std::string postmap;
  std::stringstream folders(path);
  for (std::string folder; postmap.empty() && std::getline(folders, folder, ':');) {
    if (::access((folder + "/postmap").c_str(), X_OK) == 0) postmap = folder + "/postmap";
  }
  ASSERT_FALSE(postmap.empty());
  ::mkdir("neighbour", 0755);
  system.directory.Write("neighbour/postmap",
                         "#!/bin/sh\n"
                         "for table in virtual sender_canonical; do\n"
                         "  ln -s ../precious maps/$table.db 2>/dev/null\n"
                         "done\n"
                         "exec " +
                             postmap + " \"$@\"\n");
  ASSERT_EQ(::chmod("neighbour/postmap", 0755), 0);
  ::setenv("PATH", ((system.directory.Path() / "neighbour").string() + ":" + path).c_str(), 1);
}

// In a shared sticky folder the databases are built in a private folder and renamed into
// place: a link put where one goes while postmap runs is replaced, and nothing else written.
TEST(PostfixExport, ALinkPutInPostmapsWayInASharedFolderIsReplacedNotFollowed) {
  if (!PostmapInstalled()) GTEST_SKIP() << "postmap is not installed (Debian package postfix)";
  AliasSystem system(kSoundAliases, kSoundUsers);
  GivePostfixAConfiguration(system);
  system.directory.Write("precious", "precious");
  ::mkdir("maps", 0755);
  ASSERT_EQ(::chmod("maps", 01777), 0);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  PutANeighboursPostmapFirstOnPath(system, path);
  const testing::ToolRun run =
      system.Run({"export", "postfix", "maps", "--postmap", "--type", "hash"});
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(run.exitCode, kToolDone) << run.errors;
  EXPECT_TRUE(system.directory.Read("precious") == "precious") << "postmap wrote through the link";
  for (const char* database : {"maps/virtual.db", "maps/sender_canonical.db"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(database)))
        << database;
  }
  EXPECT_EQ(std::system("test \"$(postmap -q sales@bbs.example.org hash:maps/virtual)\" = "
                        "john.smith@bbs.example.org"),
            0);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("maps")) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"sender_canonical", "sender_canonical.db", "virtual",
                                            "virtual.db"}));
  ::unsetenv("MAIL_CONFIG");
}

TEST(PostfixExport, ATableAnotherUserOwnsIsReplacedByTheExportersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
  AliasSystem system(kSoundAliases, kSoundUsers);
  system.directory.Write("virtual", "old\n");
  ASSERT_EQ(::chmod("virtual", 0666), 0);
  ASSERT_EQ(::chown("virtual", 4321, 4321), 0);
  const mode_t mask = ::umask(022);
  const testing::ToolRun run = system.Run({"export", "postfix", "."});
  ::umask(mask);
  EXPECT_EQ(run.exitCode, kToolDone);
  struct stat info {};
  ASSERT_EQ(::stat("virtual", &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(system.directory.Read("virtual"), kVirtual);
}

TEST(PostfixExport, AnotherWordThanThePostmapOptionIsAUsageError) {
  AliasSystem system(kSoundAliases, kSoundUsers);
  EXPECT_EQ(system.Run({"export", "postfix", ".", "--postmop"}).exitCode, kToolFailed);
  EXPECT_FALSE(system.directory.Exists("virtual"));
  EXPECT_EQ(system.Run({"list", "john.smith"}).exitCode, kToolDone);
}

}  // namespace
}  // namespace quorax
