#include "dropfile/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/process/failure.h"

namespace quorax {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Length of the decimal number at the start of `text` (0 when there is none).
std::size_t NumberLength(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integerStart = at;
  at = SkipDigits(text, at);
  bool digits = at > integerStart;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionStart = at + 1;
    const std::size_t fractionEnd = SkipDigits(text, fractionStart);
    if (digits || fractionEnd > fractionStart) {
      digits = true;
      at = fractionEnd;
    }
  }
  if (!digits) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) at = exponentEnd;
  }
  return at;
}

// The decimal exponent of a number's first significant digit (1234 gives 3, 0.05 gives -2),
// held far beyond any double's range so that no count overflows; 0 for a number of zeros.
long DecimalMagnitude(std::string_view number) {
  constexpr long kFarBeyond = 100000;
  const std::size_t exponentAt = number.find_first_of("eE");
  const std::string_view digits = number.substr(0, exponentAt);
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  long magnitude =
      first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  if (exponentAt != std::string_view::npos) {
    std::string_view exponent = number.substr(exponentAt + 1);
    const bool negative = exponent.front() == '-';
    if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
    long value = 0;
    for (const char digit : exponent) value = std::min(value * 10 + (digit - '0'), kFarBeyond);
    magnitude += negative ? -value : value;
  }
  return std::clamp(magnitude, -kFarBeyond, kFarBeyond);
}

// A number a double cannot hold: too large gives an infinity of its sign, too small a zero of
// its sign, as strtod gives them.
double OutOfRangeValue(std::string_view number) {
  const bool negative = number.front() == '-';
  const double magnitude =
      DecimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

template <typename Integer>
Integer RoundToField(double value) {
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (std::isnan(rounded)) return 0;
  if (rounded <= static_cast<double>(std::numeric_limits<Integer>::min())) {
    return std::numeric_limits<Integer>::min();
  }
  if (rounded >= static_cast<double>(std::numeric_limits<Integer>::max())) {
    return std::numeric_limits<Integer>::max();
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

double TextToNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  text.remove_prefix(start);
  const std::size_t length = NumberLength(text);
  if (length == 0) return 0;
  // from_chars reads the same in every locale (strtod would follow LC_NUMERIC) but takes no
  // plus sign.
  std::string_view number = text.substr(0, length);
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const std::from_chars_result read =
      std::from_chars(number.data(), number.data() + number.size(), value);
  if (read.ec == std::errc::result_out_of_range) return OutOfRangeValue(number);
  return value;
}

int16_t RoundToInt16(double value) {
  return RoundToField<int16_t>(value);
}

int32_t RoundToInt32(double value) {
  return RoundToField<int32_t>(value);
}

int16_t TextToInt16(std::string_view text) {
  return RoundToInt16(TextToNumber(text));
}

int32_t TextToInt32(std::string_view text) {
  return RoundToInt32(TextToNumber(text));
}

int16_t YesFlag(std::string_view text, std::string_view yes) {
  return Trim(text) == yes ? -1 : 0;
}

void ApplyPortText(CallerInfo& caller, std::string_view portText) {
  if (portText.size() < 3) throw Failure{failure_code::kIllegalFunctionCall, 0};
  const int16_t port = TextToInt16(portText.substr(3));
  if (port >= 1 && port <= 15) {
    caller.ComPort = port;
    return;
  }
  caller.ComPort = 0;
  caller.LocalMode = 1;
  caller.BaudRate = "LOCAL";
}

int16_t ClockTextToMinute(std::string_view clockText) {
  const std::string_view hours = clockText.substr(0, 2);
  const std::string_view minutes =
      clockText.substr(clockText.size() < 2 ? 0 : clockText.size() - 2);
  return RoundToInt16(TextToNumber(hours) * 60 + TextToNumber(minutes));
}

void SetLogonTime(CallerInfo& caller, std::string_view clockText) {
  caller.LogonTime = clockText;
  caller.LogonMinute = ClockTextToMinute(clockText);
}

void SetLogonTimeToNow(CallerInfo& caller, const Clock& clock) {
  SetLogonTime(caller, clock.TimeText().substr(0, 5));
}

void SetCallDefaults(CallerInfo& caller, const Clock& clock) {
  caller.LocalDisplay = -1;
  SetLogonTimeToNow(caller, clock);
  caller.TimesOn = 1;
  caller.LastCallDate = "01-01-80";
}

std::string NumberText(int32_t value) {
  return std::to_string(value);
}

}  // namespace quorax
