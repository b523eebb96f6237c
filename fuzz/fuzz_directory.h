#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tests/harness/temp_dir.h"

namespace quorax::fuzz {

// Points temporary files to memory, where the system has a memory file system, since every
// write-back flushes its file to the disk.
inline void KeepTemporaryFilesInMemory() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) ::setenv("TMPDIR", "/dev/shm", 1);
}

// A temporary directory for the files a target reads that leaves the working directory where
// it was, where libFuzzer keeps its corpus and crash files.
struct FuzzDirectory {
  FuzzDirectory() { std::filesystem::current_path(workingDirectory); }

  // Keeps temporary files in memory and gives the working directory.
  static std::filesystem::path WorkingDirectory() {
    KeepTemporaryFilesInMemory();
    return std::filesystem::current_path();
  }

  std::filesystem::path workingDirectory = WorkingDirectory();
  testing::TempDir files;
};

}  // namespace quorax::fuzz
