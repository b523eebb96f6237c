// Feeds arbitrary bytes as USERS.SYS to its reader and write-back, beside a fixed PCBOARD.SYS,
// PCBOARD.DAT and users file. Failures and the end of the program are expected outcomes; a
// crash or a sanitizer report is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dropfile/users_sys.h"
#include "platform/process/failure.h"
#include "tests/dropfile/pcboard_fixtures.h"
#include "tests/harness/test_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  quorax::testing::TestSession session;
  quorax::Door& door = session.door;
  door.caller.DropFilePath =
      session.directory.Write("USERS.SYS", std::string(reinterpret_cast<const char*>(data), size));
  session.directory.Write("PCBOARD.SYS", quorax::testing::TypicalPcbSys().Bytes());
  session.directory.Write("PCBOARD.DAT", quorax::testing::PcbDat("USERS"));
  session.directory.Write("USERS", quorax::testing::TypicalUsersFile());
  try {
    quorax::ReadUsersSys(door, door.caller.DropFilePath);
    door.state.MinutesLeft = door.caller.TimeLeft;
    quorax::WriteUsersSys(door);
  } catch (const quorax::Failure&) {
  } catch (const quorax::DoorEnded&) {
  }
  return 0;
}
