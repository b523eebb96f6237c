#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// A number as the error logs write it: a leading blank (a minus sign for a negative value),
// the digits, and a trailing blank.
std::string LogNumber(int16_t value);

// Appends one record to a log file in the current directory, creating it when missing; the
// name is found without regard to letter case. False when the log cannot take the record: a
// directory, a FIFO without a reader, a full disk.
bool AppendLogRecord(std::string_view logName, std::string_view record);

}  // namespace quorax
