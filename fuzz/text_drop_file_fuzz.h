#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_directory.h"
#include "platform/process/failure.h"
#include "session/session.h"
#include "tests/harness/test_platform.h"

namespace quorax::fuzz {

using DropFileReader = void (*)(Door& door, const std::string& path);
using DropFileWriter = void (*)(Door& door);

// How steps run on a drop file ended.
struct DropFileRun {
  bool ranThrough = false;         // neither failed nor ended the program
  std::optional<Failure> failure;  // what they threw, when they failed
};

// Runs `steps` in a fresh session starting at `start` whose drop file `name` holds `bytes`.
template <typename Steps>
DropFileRun RunOnDropFile(const testing::TempDir& directory, const std::string& name,
                          const std::string& bytes, Steps&& steps, testing::DateTime start = {}) {
  testing::TestPlatform test(start);
  Door door(test.platform);
  door.caller.DropFilePath = directory.Write(name, bytes);
  try {
    steps(door);
  } catch (const Failure& failure) {
    return {.failure = failure};
  } catch (const DoorEnded&) {
    return {};
  }
  return {.ranThrough = true};
}

// Reads `bytes` as the drop file `name` in a fresh session and writes it back; the written
// file is what the reader left, so it comes back into the same record. False when the reader
// refused the file (or the write failed).
inline bool ReadAndWriteBack(const testing::TempDir& directory, const std::string& name,
                             const std::string& bytes, DropFileReader read, DropFileWriter write,
                             std::string& written) {
  const auto readAndWrite = [&](Door& door) {
    read(door, door.caller.DropFilePath);
    door.state.MinutesLeft = door.caller.TimeLeft;
    write(door);
  };
  if (!RunOnDropFile(directory, name, bytes, readAndWrite).ranThrough) return false;
  written = directory.Read(name);
  return true;
}

// The whole line `number` (from 1) of CR LF text cut out, so that a line a format rewrites
// on every pass can be left out of a comparison.
inline std::string WithoutLine(const std::string& text, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t line = 1; line < number && start != std::string::npos; ++line) {
    start = text.find("\r\n", start);
    if (start != std::string::npos) start += 2;
  }
  if (number == 0 || start == std::string::npos) return text;
  const std::size_t end = text.find("\r\n", start);
  return text.substr(0, start) + (end == std::string::npos ? "" : text.substr(end + 2));
}

// What a format's write-back may leave unsettled on the first pass.
struct WriteBackSettling {
  std::size_t unstableLine = 0;  // a line the format rewrites on every pass; 0 for none
  int settlingPasses = 0;        // write-backs after the first before the file stays the same
};

// Any input: the reader accepts it or fails through Failure, never crashes. What the writer
// wrote is read again without failure and, once settled, written back the same (apart from
// the unstable line).
inline int FuzzTextDropFile(const uint8_t* data, std::size_t size, const std::string& name,
                            DropFileReader read, DropFileWriter write,
                            WriteBackSettling settling = {}) {
  static const FuzzDirectory directory;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string settled;
  if (!ReadAndWriteBack(directory.files, name, input, read, write, settled)) return 0;
  for (int pass = 0; pass < settling.settlingPasses; ++pass) {
    std::string next;
    if (!ReadAndWriteBack(directory.files, name, settled, read, write, next)) std::abort();
    settled = next;
  }
  std::string again;
  if (!ReadAndWriteBack(directory.files, name, settled, read, write, again)) std::abort();
  const std::size_t unstable = settling.unstableLine;
  if (WithoutLine(settled, unstable) != WithoutLine(again, unstable)) std::abort();
  return 0;
}

}  // namespace quorax::fuzz
