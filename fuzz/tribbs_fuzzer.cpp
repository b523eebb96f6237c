// Feeds arbitrary bytes to the TRIBBS.SYS reader and writes the result back: no crash, and
// the write-back settles. A port speed of "LOCAL" beside another connect speed is written as
// "0", which reads back as the connect speed, so the second write-back is the fixed point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/tribbs.h"
#include "platform/failure.h"
#include "tests/harness/test_platform.h"

namespace {

// Reads `content` as TRIBBS.SYS and writes it back; the written bytes, or nothing when the
// reader or writer failed.
std::string ReadAndWriteBack(const std::string& content) {
  quorax::testing::TestSession session;
  quorax::Door& door = session.door;
  door.caller.DropFilePath = session.directory.Write("TRIBBS.SYS", content);
  try {
    quorax::ReadTriBbs(door);
    door.state.MinutesLeft = door.caller.TimeLeft;
    quorax::WriteTribbsSys(door);
  } catch (const quorax::Failure&) {
    return {};
  } catch (const quorax::DoorEnded&) {
    return {};
  }
  return session.directory.Read("TRIBBS.SYS");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string first =
      ReadAndWriteBack(std::string(reinterpret_cast<const char*>(data), size));
  if (first.empty()) return 0;
  const std::string second = ReadAndWriteBack(first);
  if (ReadAndWriteBack(second) != second) std::abort();
  return 0;
}
