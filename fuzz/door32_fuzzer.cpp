// Feeds arbitrary bytes to the DOOR32.SYS reader: no crash, and no failure but a file cut short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/door32.h"
#include "fuzz/text_drop_file_fuzz.h"
#include "platform/process/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const quorax::fuzz::FuzzDirectory directory;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const quorax::fuzz::DropFileRun run = quorax::fuzz::RunOnDropFile(
      directory.files, "DOOR32.SYS", input,
      [](quorax::Door& door) { quorax::ReadDoor32Sys(door, door.caller.DropFilePath); });
  if (run.failure && run.failure->code != quorax::failure_code::kInputPastEnd) std::abort();
  return 0;
}
