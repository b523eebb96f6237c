// quorax-aliases's record of a change in a real system log: a socket at /dev/log of a mount
// namespace of the test's own (see private_log.h). Skipped where no such namespace can be made.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/process/user_name.h"
#include "tests/harness/private_log.h"
#include "tests/tools/aliases/alias_system.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;

// Runs the program with `arguments` in a private log's namespace and returns the records it
// left there; nothing when no namespace could be made.
std::optional<std::string> RecordsOfRun(const char* const* arguments) {
  return testing::RecordsLoggedBy([arguments] {
    const pid_t program = ::fork();
    if (program == 0) {
      const int quiet = ::open("/dev/null", O_RDWR);
      for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(quiet, stream);
      ::execv(arguments[0], const_cast<char* const*>(arguments));
      ::_exit(127);
    }
    ::waitpid(program, nullptr, 0);
  });
}

TEST(ToolSystemLog, ARemovalIsOneMailNoticeOfQuoraxAliasesWithTheUser) {
  AliasSystem system(CrLfText({"JS john.smith", "sales john.smith"}), CrLfText({"john.smith JS"}));
  const char* const arguments[] = {QUORAX_ALIASES_PROGRAM, "door.cfg", "remove", "SALES", nullptr};
  const std::optional<std::string> records = RecordsOfRun(arguments);
  if (!records) GTEST_SKIP() << "no mount namespace of its own for the test's /dev/log";
  // <21>: facility mail (2 * 8), priority notice (5).
  EXPECT_TRUE(records->starts_with("<21>")) << *records;
  EXPECT_NE(records->find(" quorax-aliases["), std::string::npos) << *records;
  EXPECT_TRUE(records->ends_with("]: user=" + RealUserName() +
                                 " action=remove kind=incoming alias=sales "
                                 "local_part=john.smith\n"))
      << *records;
  EXPECT_EQ(records->find('\n'), records->size() - 1) << "one record";
  EXPECT_EQ(system.Aliases(), std::vector<std::string>{"JS john.smith"});
}

}  // namespace
}  // namespace quorax
