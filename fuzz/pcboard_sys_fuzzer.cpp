// Feeds arbitrary bytes to the PCBOARD.SYS reader and its write-back: the first 144 bytes are
// PCBOARD.SYS, the rest the users file; PCBOARD.DAT is fixed. Failures and the end of the
// program are expected outcomes; a crash or a sanitizer report is not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dropfile/pcboard.h"
#include "platform/process/failure.h"
#include "tests/dropfile/pcboard_fixtures.h"
#include "tests/harness/test_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t kPcbSysPart = 144;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(size, kPcbSysPart);

  quorax::testing::TestSession session;
  quorax::Door& door = session.door;
  door.caller.DropFilePath = session.directory.Write("PCBOARD.SYS", input.substr(0, split));
  session.directory.Write("PCBOARD.DAT", quorax::testing::PcbDat("USERS", "-1"));
  session.directory.Write("USERS", input.substr(split));
  try {
    quorax::ReadPcboardSys(door, door.caller.DropFilePath);
    door.state.MinutesLeft = door.caller.TimeLeft;
    quorax::WritePcboardSys(door);
  } catch (const quorax::Failure&) {
  } catch (const quorax::DoorEnded&) {
  }
  return 0;
}
