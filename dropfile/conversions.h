#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/process/clock.h"
#include "session/records.h"
#include "terminal/text.h"

namespace quorax {

// The value of the decimal number a text begins with: blanks skipped, then sign, digits,
// decimal point and exponent; it ends at the first character that cannot belong to it.
// Text that does not begin with a number gives 0; one too large for a double gives an
// infinity of its sign, which the field conversions hold to their range.
double TextToNumber(std::string_view text);

// A value rounded to the nearest integer, halves to the even neighbour, and held to the
// field's range.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);

// TextToNumber rounded and held to the field's range.
int16_t TextToInt16(std::string_view text);
int32_t TextToInt32(std::string_view text);

// -1 when the trimmed text equals the format's yes-text exactly, else 0.
int16_t YesFlag(std::string_view text, std::string_view yes);

// The port rule: the number after the first three characters of `portText`; 1 to 15 is the
// port, anything else selects local mode. A text shorter than three characters cannot be
// taken apart: Failure 5.
void ApplyPortText(CallerInfo& caller, std::string_view portText);

// Minutes after midnight of a clock text: the first two characters' number times 60 plus
// the last two characters' number (14:32 gives 872).
int16_t ClockTextToMinute(std::string_view clockText);

// Sets LogonTime to the clock text and LogonMinute from it.
void SetLogonTime(CallerInfo& caller, std::string_view clockText);

// Sets LogonTime to the current time as HH:MM and LogonMinute from it.
void SetLogonTimeToNow(CallerInfo& caller, const Clock& clock);

// What the drop files that describe only the call (DORINFOx.DEF, TRIBBS.SYS, DOOR32.SYS) do
// not carry: the local screen shown, the caller logged on now, on a first call (one time on,
// last called 01-01-80).
void SetCallDefaults(CallerInfo& caller, const Clock& clock);

// The number as the drop files write it: decimal, no blanks, a minus sign when negative.
std::string NumberText(int32_t value);

}  // namespace quorax
