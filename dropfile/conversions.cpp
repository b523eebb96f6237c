#include "dropfile/conversions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/failure.h"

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
  const std::string number(text.substr(0, length));
  return std::strtod(number.c_str(), nullptr);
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

std::string NumberText(int32_t value) {
  return std::to_string(value);
}

}  // namespace quorax
