// Feeds arbitrary bytes to the SFDOORS.DAT reader and writes the result back: no crash, and a
// file the writer produced reads and writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/sfdoors.h"
#include "platform/failure.h"
#include "tests/harness/test_platform.h"

namespace {

// Reads `content` as SFDOORS.DAT and writes it back; the written bytes, or nothing when the
// reader or writer failed.
std::string ReadAndWriteBack(const std::string& content) {
  quorax::testing::TestSession session;
  quorax::Door& door = session.door;
  door.caller.DropFilePath = session.directory.Write("SFDOORS.DAT", content);
  try {
    quorax::ReadSfDoors(door);
    door.state.MinutesLeft = door.caller.TimeLeft;
    quorax::WriteSfdoorsDat(door);
  } catch (const quorax::Failure&) {
    return {};
  } catch (const quorax::DoorEnded&) {
    return {};
  }
  return session.directory.Read("SFDOORS.DAT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string written =
      ReadAndWriteBack(std::string(reinterpret_cast<const char*>(data), size));
  if (!written.empty() && ReadAndWriteBack(written) != written) std::abort();
  return 0;
}
