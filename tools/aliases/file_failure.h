#pragma once

#include <string>

#include "platform/process/failure.h"

namespace quorax {

// A file the tool could not open, read or write: its path and why, as the sysop reads it.
struct FileFailure {
  std::string path;
  std::string reason;
};

// Runs `steps` and returns what they return, turning a Failure they throw into a FileFailure
// that names `path`.
template <typename Steps>
decltype(auto) NamingFile(const std::string& path, Steps&& steps) {
  try {
    return steps();
  } catch (const Failure& failure) {
    throw FileFailure{path, std::string(FailureText(failure.code))};
  }
}

}  // namespace quorax
