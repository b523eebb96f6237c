#include "platform/posix_dos.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/hangup_signals.h"
#include "tests/harness/fake_dos.h"
#include "tests/harness/temp_dir.h"

namespace quorax {
namespace {

PosixDos DosWithArguments(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "quorax");
  return PosixDos(static_cast<int>(arguments.size()), arguments.data());
}

// Sets an environment variable for the object's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) previous_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

struct CommandLineCase {
  std::vector<const char*> arguments;
  const char* line;
};

// The arguments, each quoted and escaped; "no arguments" for none.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
  if (c.arguments.empty()) *out << "no arguments";
  for (std::size_t i = 0; i < c.arguments.size(); ++i) {
    *out << (i == 0 ? "" : " ") << ::testing::PrintToString(std::string(c.arguments[i]));
  }
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, JoinsTheArgumentsWithSingleBlanks) {
  EXPECT_EQ(DosWithArguments(GetParam().arguments).CommandLine(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(CommandLineCase{{}, ""},
                      CommandLineCase{{"Door.Cfg", "local", "/FD"}, "Door.Cfg local /FD"},
                      CommandLineCase{{"  door.cfg", "LOCAL"}, "door.cfg LOCAL"},
                      CommandLineCase{{"", " ", "x"}, "x"},
                      CommandLineCase{{"a b", "c"}, "a b c"}));

TEST(PosixDos, ReportsVersionFiveAndTheEnvironment) {
  const PosixDos dos = DosWithArguments({});
  EXPECT_EQ(dos.DosVersion().major, 5);
  EXPECT_EQ(dos.DosVersion().minor, 0);
  const ScopedVariable node("QUORAX_TEST_NODE", "7");
  EXPECT_EQ(dos.EnvironmentValue("QUORAX_TEST_NODE"), "7");
  EXPECT_EQ(dos.EnvironmentValue("QUORAX_TEST_UNSET_VARIABLE"), "");
}

class PosixDosFiles : public ::testing::Test {
 protected:
  testing::TempDir directory;
  PosixDos dos = DosWithArguments({});
};

TEST_F(PosixDosFiles, FindsAFileWrittenInAnotherLetterCase) {
  directory.Write("DOOR.SYS", "x");
  EXPECT_TRUE(dos.FileExists("door.sys"));
  EXPECT_TRUE(dos.FileExists((directory.Path() / "Door.Sys").string()));
  EXPECT_TRUE(dos.FileExists("DOOR.SYS"));
}

TEST_F(PosixDosFiles, DoesNotCountMissingFilesDirectoriesOrAnEmptyName) {
  std::filesystem::create_directory(directory.Path() / "NODE1");
  EXPECT_FALSE(dos.FileExists("missing.txt"));
  EXPECT_FALSE(dos.FileExists("nowhere/door.sys"));
  EXPECT_FALSE(dos.FileExists(""));
  directory.Write("door", "x");
  EXPECT_FALSE(dos.FileExists(std::string("door\0.sys", 8)));
  EXPECT_FALSE(dos.FileExists("NODE1"));
  EXPECT_FALSE(dos.FileExists("node1"));
}

TEST_F(PosixDosFiles, TheTestDoubleAnswersFileExistenceAsTheRealServicesDo) {
  directory.Write("DOOR.SYS", "x");
  std::filesystem::create_directory(directory.Path() / "NODE1");
  const testing::FakeDos fake;
  for (const std::string& path :
       {std::string("door.sys"), std::string("DOOR.SYS"), std::string("missing"),
        std::string("NODE1"), std::string(), std::string("DOOR.SYS\0x", 10)}) {
    EXPECT_EQ(fake.FileExists(path), dos.FileExists(path)) << path;
  }
}

TEST_F(PosixDosFiles, FindsAPipeWithoutWaitingForAWriter) {
  ASSERT_EQ(::mkfifo((directory.Path() / "PIPE").c_str(), 0600), 0);
  EXPECT_TRUE(dos.FileExists("pipe"));
}

TEST_F(PosixDosFiles, RunsACommandAndGivesItsExitStatus) {
  const ScopedVariable shell("SHELL", "/bin/sh");
  EXPECT_EQ(dos.RunShell("exit 3"), 3);
  EXPECT_EQ(dos.RunShell("echo ran > ran.txt"), 0);
  EXPECT_EQ(directory.Read("ran.txt"), "ran\n");
  EXPECT_EQ(dos.RunShell("kill -9 $$"), 128 + 9);
}

TEST_F(PosixDosFiles, TheShellGetsTheBrokenPipeSignalTheDoorIgnores) {
  InstallHangupSignals();
  const ScopedVariable shell("SHELL", "/bin/sh");
  // Exit status 1 when SIGPIPE (bit 12 of the ignored-signal mask) reached the shell ignored.
  EXPECT_EQ(dos.RunShell("mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status); "
                         "exit $(( (0x$mask >> 12) & 1 ))"),
            0);
}

TEST_F(PosixDosFiles, UsesTheShellOfTheEnvironment) {
  // A stand-in shell that records the arguments it was given.
  const std::string recorder = directory.Write("recorder.sh",
                                               "#!/bin/sh\n"
                                               "echo \"$#:$*\" >> calls.txt\n"
                                               "exit 5\n");
  ASSERT_EQ(::chmod(recorder.c_str(), 0700), 0);
  const ScopedVariable shell("SHELL", recorder);
  EXPECT_EQ(dos.RunShell("dir /w"), 5);
  EXPECT_EQ(dos.RunShell(""), 5);
  EXPECT_EQ(directory.Read("calls.txt"), "2:-c dir /w\n0:\n");
}

TEST_F(PosixDosFiles, FallsBackToBinShAndReportsAShellThatCannotStart) {
  {
    const ScopedVariable shell("SHELL", "");
    EXPECT_EQ(dos.RunShell("exit 4"), 4);
  }
  const ScopedVariable shell("SHELL", (directory.Path() / "no-such-shell").string());
  EXPECT_EQ(dos.RunShell("exit 0"), 127);
}

}  // namespace
}  // namespace quorax
