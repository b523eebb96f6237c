#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "door/session.h"
#include "platform/failure.h"
#include "tests/harness/test_platform.h"

namespace quorax::fuzz {

using DropFileStep = void (*)(Door& door);

// A temporary directory for the drop files that leaves the working directory where it was,
// where libFuzzer keeps its corpus and crash files. It lies in memory where the system has a
// memory file system, since every write-back flushes its file to the disk.
struct DropFileDirectory {
  DropFileDirectory() { std::filesystem::current_path(workingDirectory); }

  // Points temporary files to memory, where the system has a memory file system, and gives
  // the working directory.
  static std::filesystem::path WorkingDirectory() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) ::setenv("TMPDIR", "/dev/shm", 1);
    return std::filesystem::current_path();
  }

  std::filesystem::path workingDirectory = WorkingDirectory();
  testing::TempDir files;
};

// Reads `bytes` as the drop file `name` in a fresh session and writes it back; the written
// file is what the reader left, so it comes back into the same record. False when the reader
// refused the file (or the write failed).
inline bool ReadAndWriteBack(const testing::TempDir& directory, const std::string& name,
                             const std::string& bytes, DropFileStep read, DropFileStep write,
                             std::string& written) {
  testing::TestPlatform test;
  Door door(test.platform);
  door.caller.DropFilePath = directory.Write(name, bytes);
  try {
    read(door);
    door.state.MinutesLeft = door.caller.TimeLeft;
    write(door);
  } catch (const Failure&) {
    return false;
  } catch (const DoorEnded&) {
    return false;
  }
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

// Any input: the reader accepts it or fails through Failure, never crashes. What the writer
// wrote is read again without failure and written back the same (apart from `unstableLine`,
// which the format rewrites on every pass; 0 for none).
inline int FuzzTextDropFile(const uint8_t* data, std::size_t size, const std::string& name,
                            DropFileStep read, DropFileStep write, std::size_t unstableLine = 0) {
  static const DropFileDirectory directory;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string first;
  if (!ReadAndWriteBack(directory.files, name, input, read, write, first)) return 0;
  std::string second;
  if (!ReadAndWriteBack(directory.files, name, first, read, write, second)) std::abort();
  if (WithoutLine(first, unstableLine) != WithoutLine(second, unstableLine)) std::abort();
  return 0;
}

}  // namespace quorax::fuzz
