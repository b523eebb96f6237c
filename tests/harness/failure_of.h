#pragma once

#include "platform/process/failure.h"

namespace quorax::testing {

// Runs `steps` and returns the Failure they throw (a failure code of 0 when none).
template <typename Steps>
Failure FailureOf(Steps&& steps) {
  try {
    steps();
  } catch (const Failure& failure) {
    return failure;
  }
  return Failure{};
}

// Runs `steps`, which must end the program, and returns the exit code (-1 when they return).
template <typename Steps>
int ExitCodeOf(Steps&& steps) {
  try {
    steps();
  } catch (const DoorEnded& ended) {
    return ended.exitCode;
  }
  return -1;
}

}  // namespace quorax::testing
