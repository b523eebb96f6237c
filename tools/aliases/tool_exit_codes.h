#pragma once

namespace quorax {

// The tool's exit codes.
inline constexpr int kToolDone = 0;
// Check found problems; find or list found nothing.
inline constexpr int kToolFoundNo = 1;
// A file could not be read or written, or the command was wrong.
inline constexpr int kToolFailed = 2;

}  // namespace quorax
