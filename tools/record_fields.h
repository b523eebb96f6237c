#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "session/records.h"

namespace quorax {

// Prints every CallerInfo field as Field=value, one per line in the record's order: texts as
// their bytes, numbers in decimal; the password as one "*" a character and the record images
// (which hold it) by their size, so that no secret of the caller's is shown.
void PrintCallerInfo(const CallerInfo& caller, std::ostream& out);

// Sets the named field of CallerInfo or DoorState from text. False when no field has that
// name or the text is not a whole number in the field's range.
bool SetRecordField(CallerInfo& caller, DoorState& state, std::string_view name,
                    std::string_view value);

}  // namespace quorax
