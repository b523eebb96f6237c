// Feeds arbitrary bytes to the GTUSER.BBS reader: no crash, and only its own failures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/gtuser.h"
#include "platform/failure.h"
#include "tests/harness/test_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  quorax::testing::TestSession session{quorax::testing::DateTime{.hour = 0, .minute = 10}};
  quorax::Door& door = session.door;
  door.caller.DropFilePath =
      session.directory.Write("GTUSER.BBS", std::string(reinterpret_cast<const char*>(data), size));
  try {
    quorax::ReadGtUser(door);
  } catch (const quorax::Failure& failure) {
    if (failure.code != quorax::failure_code::kInputPastEnd &&
        failure.code != quorax::failure_code::kIllegalFunctionCall) {
      std::abort();
    }
  } catch (const quorax::DoorEnded&) {
  }
  return 0;
}
