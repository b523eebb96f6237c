// quorax-aliases check as the installation check, run as an unprivileged door user would run
// it: files the door cannot write, a folder that cannot take its logs, a drop-file path of no
// known kind, the tokens of a path, a configuration that cannot be read.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;
using testing::OutputLines;
using testing::ToolRun;

// The user and group "nobody" of Debian.
constexpr uid_t kUnprivileged = 65534;

// Runs the tool in a child process that has given up root for the unprivileged user.
ToolRun RunAsUnprivilegedUser(const std::vector<std::string>& arguments) {
  int out[2];
  if (::pipe(out) != 0) return {-1, "", ""};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 ||
        ::setuid(kUnprivileged) != 0) {
      ::_exit(99);
    }
    const ToolRun run = testing::RunAliasToolWith(arguments);
    const std::string text = run.out + '\0' + run.errors;
    if (::write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(98);
    ::_exit(run.exitCode);
  }
  ::close(out[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, got);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::size_t split = text.find('\0');
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, split),
          split == std::string::npos ? "" : text.substr(split + 1)};
}

void GiveToUnprivilegedUser(const std::string& path) {
  ASSERT_EQ(::chown(path.c_str(), kUnprivileged, kUnprivileged), 0) << path;
}

struct InstallCase {
  const char* name;
  std::function<void(AliasSystem&)> arrange;
  int exitCode;
  std::vector<std::string> lines;  // what check prints, the summary left out
};

void PrintTo(const InstallCase& c, std::ostream* out) {
  *out << c.name;
}

class InstallCheck : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallCheck, NamesEachProblemOnALineOfItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  AliasSystem system("JS john.smith\r\n", "john.smith JS\r\n");
  ::chmod(".", 0755);
  GetParam().arrange(system);
  const ToolRun run = RunAsUnprivilegedUser({"door.cfg", "check"});
  ASSERT_NE(run.exitCode, 99) << "could not become the unprivileged user";
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.errors;
  std::vector<std::string> lines = OutputLines(run.out);
  const std::string folder = system.directory.Path().string();
  for (std::string& line : lines) {
    if (line.starts_with(folder + ":")) line.replace(0, folder.size(), "{folder}");
  }
  if (run.exitCode != kToolFailed && !lines.empty()) lines.pop_back();  // the summary
  EXPECT_EQ(lines, GetParam().lines) << run.errors;
}

void OwnEverything(AliasSystem&) {
  for (const char* path : {".", "aliases.db", "users.lst", "forbidden.lst"}) {
    GiveToUnprivilegedUser(path);
  }
}

std::vector<InstallCase> InstallCases() {
  const std::string folder =
      "{folder}: the current folder cannot take the door's logs (Quorax.ERR, WICKER.ERR): "
      "Permission "
      "denied";
  return {
      {"Clean", OwnEverything, kToolDone, {}},
      {"FilesOfAnotherUser",
       [](AliasSystem&) { GiveToUnprivilegedUser("."); },
       kToolFoundNo,
       {"aliases.db: cannot be written: Permission denied",
        "users.lst: cannot be written: Permission denied"}},
      {"UnwritableFolder",
       [](AliasSystem& system) {
         OwnEverything(system);
         ::chown(".", 0, 0);
       },
       kToolFoundNo,
       {"aliases.db.journal: note: cannot be made (Permission denied): creations go on without "
        "their journal, and a node killed between an outgoing alias's two appends leaves one "
        "line without the other",
        folder}},
      {"UnwritableLog",
       [](AliasSystem& system) {
         OwnEverything(system);
         system.directory.Write("WICKER.ERR", "");
       },
       kToolFoundNo,
       {"WICKER.ERR: cannot be written: Permission denied"}},
      {"UnreadableForbiddenList",
       [](AliasSystem& system) {
         OwnEverything(system);
         ::chown("forbidden.lst", 0, 0);
         ::chmod("forbidden.lst", 0600);
       },
       kToolFailed,
       {"forbidden.lst: cannot be read: Permission denied"}},
      {"BadSuffix",
       [](AliasSystem& system) {
         OwnEverything(system);
         std::vector<std::string> lines = testing::ConfigurationLines();
         lines[7] = "bbs.example.org";
         system.directory.Write("door.cfg", CrLfText(lines));
       },
       kToolFoundNo,
       {"door.cfg:8: address suffix \"bbs.example.org\" is not \"@\" and a domain"}},
      {"DropFileOfNoKnownKind",
       [](AliasSystem& system) {
         OwnEverything(system);
         std::vector<std::string> lines = testing::ConfigurationLines();
         lines[0] = "/bbs/CHAIN.TXT";
         system.directory.Write("door.cfg", CrLfText(lines));
       },
       kToolFoundNo,
       {"door.cfg:1: drop file \"/bbs/CHAIN.TXT\" is of no kind the door reads (PCBOARD.SYS, "
        "USERS.SYS, DOOR.SYS, CALLINFO.BBS, DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, "
        "TRIBBS.SYS, DOOR32.SYS)"}},
      {"TokensOfTheDropFilePath",
       [](AliasSystem& system) {
         OwnEverything(system);
         std::vector<std::string> lines = testing::ConfigurationLines();
         lines[0] = "%PCBDIR%node%pcbnode%/DOOR.SYS";
         system.directory.Write("door.cfg", CrLfText(lines));
         ::setenv("PCBDIR", "/bbs/", 1);
         ::unsetenv("PCBNODE");
       },
       kToolDone,
       {"door.cfg:1: note: %PCBDIR% is PCBDIR (\"/bbs/\" here)",
        "door.cfg:1: note: %PCBNODE% is PCBNODE, not set here: the BBS sets it for each node"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Installations, InstallCheck, ::testing::ValuesIn(InstallCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(InstallCheck, AConfigurationOfTheWrongLengthCannotBeReadAndExitsWithTwo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  AliasSystem system("", "");
  ::chmod(".", 0755);
  system.directory.Write("door.cfg", CrLfText({"DOOR.SYS", "BBS", "Jane", "Sysop", "aliases.db",
                                               "users.lst", "forbidden.lst", "@bbs.example.org"}));
  const ToolRun run = RunAsUnprivilegedUser({"door.cfg", "check"});
  EXPECT_EQ(run.exitCode, kToolFailed);
  EXPECT_EQ(run.errors, "quorax-aliases: door.cfg: has fewer than 9 lines\n");
}

}  // namespace
}  // namespace quorax

namespace quorax {
namespace {

// With the alias files missing, no lock can be taken and nothing read; check still names every
// one of them before it exits with 2.
TEST(InstallCheck, NamesEveryMissingAliasFile) {
  testing::AliasSystem system("");
  for (const char* file : {"aliases.db", "users.lst", "forbidden.lst"}) std::remove(file);
  const testing::ToolRun run = system.Run({"check"});
  EXPECT_EQ(run.exitCode, kToolFailed);
  for (const char* file : {"aliases.db", "users.lst", "forbidden.lst"}) {
    EXPECT_NE(run.out.find(std::string(file) + ": cannot be found: No such file or directory\n"),
              std::string::npos)
        << run.out;
  }
  EXPECT_EQ(run.errors, "quorax-aliases: aliases.db: File not found\n");
}

}  // namespace
}  // namespace quorax
