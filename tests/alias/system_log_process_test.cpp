// The quorax program's records in a real system log: run in a mount namespace of its own whose
// /dev is a fresh tmpfs, where the test's socket stands at /dev/log, so the machine's own log
// is never touched. Skipped where no mount namespace can be made.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/process/syslog_log.h"
#include "tests/harness/private_log.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

// Runs quorax with `arguments` in the namespace, its standard streams on `streams`, and sends
// every record the log received, one a line, through `out`.
[[noreturn]] void RunQuoraxAndSendRecords(const char* const* arguments, int streams, int out) {
  const int log = LogSocketInPrivateDev();
  if (log < 0) ::_exit(kNoNamespace);
  const pid_t quorax = ::fork();
  if (quorax == 0) {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(streams, stream);
    // The door's console socket stays in the test's folder.
    ::setenv("QUORAX_CONSOLE_DIR", "consoles", 1);
    ::execv(arguments[0], const_cast<char* const*>(arguments));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(quorax, &status, 0);
  char record[2048];
  for (ssize_t got; (got = ::recv(log, record, sizeof record, MSG_DONTWAIT)) > 0;) {
    std::string line(record, static_cast<std::size_t>(got));
    line += '\n';
    if (::write(out, line.data(), line.size()) < 0) break;
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

TEST(SystemLog, AStartUpFailureIsOneErrorRecordOfQuoraxNamingTheFile) {
  TempDir directory;
  const int streams = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int records[2];
  ASSERT_EQ(::pipe(records), 0);
  const char* const arguments[] = {QUORAX_PROGRAM, "nowhere/quorax.cfg", nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(records[0]);
    RunQuoraxAndSendRecords(arguments, streams, records[1]);
  }
  ::close(records[1]);
  std::string received;
  char chunk[4096];
  for (ssize_t got; (got = ::read(records[0], chunk, sizeof chunk)) > 0;)
    received.append(chunk, got);
  ::close(records[0]);
  ::close(streams);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) {
    GTEST_SKIP() << "no mount namespace of its own for the test's /dev/log";
  }
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // <11>: facility user (1 * 8), priority err (3).
  ASSERT_TRUE(received.starts_with("<11>")) << received;
  EXPECT_NE(received.find(" quorax["), std::string::npos) << received;
  EXPECT_TRUE(received.ends_with(
      "]: nowhere/quorax.cfg: No such file or directory (failure 76, Path not found)\n"))
      << received;
  EXPECT_EQ(received.find('\n'), received.size() - 1) << "one record";
  EXPECT_TRUE(directory.Exists("WICKER.ERR"));
}

TEST(SystemLog, MailRecordsAreNoticesAndRefusalsInformationOfTheMailFacilityInPrintableAscii) {
  const std::optional<std::string> logged = RecordsLoggedBy([] {
    Syslog syslog;
    syslog.Record(LogFacility::kMail,
                  "node 2: new outgoing alias JS routes to local part j\x1b[2J");
    syslog.Record(LogFacility::kMailRefusal, "node=2 action=create alias=\"a\\x22b\"");
    syslog.Record(LogFacility::kDoor, "node 2: trouble");
  });
  if (!logged) GTEST_SKIP() << "no mount namespace of its own for the test's /dev/log";
  const std::string& received = *logged;
  std::vector<std::string> records;
  for (std::size_t from = 0, end; (end = received.find('\n', from)) != std::string::npos;
       from = end + 1) {
    records.push_back(received.substr(from, end - from));
  }
  ASSERT_EQ(records.size(), 3u) << received;
  // <21>: facility mail (2 * 8), priority notice (5); <22>: mail, info (6); <11>: user (1 * 8),
  // err (3).
  EXPECT_TRUE(records[0].starts_with("<21>")) << records[0];
  EXPECT_TRUE(
      records[0].ends_with("]: node 2: new outgoing alias JS routes to local part j\\x1B[2J"))
      << records[0];
  // A record of printable ASCII is written as it is: its values were made safe already.
  EXPECT_TRUE(records[1].starts_with("<22>")) << records[1];
  EXPECT_TRUE(records[1].ends_with("]: node=2 action=create alias=\"a\\x22b\"")) << records[1];
  EXPECT_TRUE(records[2].starts_with("<11>")) << records[2];
}

}  // namespace
}  // namespace quorax::testing
