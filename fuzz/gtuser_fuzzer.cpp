// Feeds arbitrary bytes to the GTUSER.BBS reader: no crash, and only its own failures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dropfile/gtuser.h"
#include "fuzz/text_drop_file_fuzz.h"
#include "platform/process/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  namespace failure_code = quorax::failure_code;
  static const quorax::fuzz::FuzzDirectory directory;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const quorax::fuzz::DropFileRun run = quorax::fuzz::RunOnDropFile(
      directory.files, "GTUSER.BBS", input,
      [](quorax::Door& door) { quorax::ReadGtUser(door, door.caller.DropFilePath); },
      quorax::testing::DateTime{.hour = 0, .minute = 10});
  if (run.failure && run.failure->code != failure_code::kInputPastEnd &&
      run.failure->code != failure_code::kIllegalFunctionCall) {
    std::abort();
  }
  return 0;
}
