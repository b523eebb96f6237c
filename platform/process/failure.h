#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// A failing step: a numbered failure code and the location number where one is defined (else 0),
// with the file it failed on as the step used it and the reason (the system's text for a
// system error), so the sysop's records can name both; each is empty where it is not known.
struct Failure {
  int16_t code = 0;
  int16_t line = 0;
  std::string path{};
  std::string reason{};
};

// Thrown by the operations that end the program; only main catches it and returns the code.
struct DoorEnded {
  int exitCode = 0;
};

// Exit codes: the door ran and handed the call back, or it failed.
inline constexpr int kExitDoorDone = 0;
inline constexpr int kExitDoorFailed = 1;

namespace failure_code {
inline constexpr int16_t kIllegalFunctionCall = 5;
inline constexpr int16_t kOverflow = 6;
inline constexpr int16_t kOutOfMemory = 7;
inline constexpr int16_t kBadFileNumber = 52;
inline constexpr int16_t kFileNotFound = 53;
inline constexpr int16_t kDeviceIoError = 57;
inline constexpr int16_t kDiskFull = 61;
inline constexpr int16_t kInputPastEnd = 62;
inline constexpr int16_t kBadFileName = 64;
inline constexpr int16_t kDeviceUnavailable = 68;
inline constexpr int16_t kPermissionDenied = 70;
inline constexpr int16_t kPathFileAccessError = 75;
inline constexpr int16_t kPathNotFound = 76;
}  // namespace failure_code

// The text shown for a failure code; "Undefined error" for codes outside the table.
std::string_view FailureText(int16_t code);

// The failure code of a system error number.
int16_t FailureCodeFromErrno(int error);

// The system's text for an error number (strerror).
std::string SystemErrorText(int error);

// The failure named for the sysop: "PATH: reason (failure N, text)", with ", at line N" for a
// location, leaving out what is not known.
std::string FailureDescription(const Failure& failure);

}  // namespace quorax
