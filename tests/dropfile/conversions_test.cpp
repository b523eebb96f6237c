#include "dropfile/conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/process/failure.h"

namespace quorax {
namespace {

struct NumberCase {
  const char* text;
  double value;
  int16_t rounded;
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.text));
}

class TextToNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextToNumberTest, ReadsTheLeadingDecimalNumber) {
  EXPECT_DOUBLE_EQ(TextToNumber(GetParam().text), GetParam().value);
  EXPECT_EQ(TextToInt16(GetParam().text), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToNumberTest,
    ::testing::Values(NumberCase{"12 minutes", 12, 12}, NumberCase{"   -7", -7, -7},
                      NumberCase{"+3", 3, 3}, NumberCase{"2.5", 2.5, 2}, NumberCase{"3.5", 3.5, 4},
                      NumberCase{"-2.5", -2.5, -2}, NumberCase{"1e3", 1000, 1000},
                      NumberCase{"1.5E+1x", 15, 15}, NumberCase{".5", 0.5, 0},
                      NumberCase{"1e", 1, 1}, NumberCase{"abc", 0, 0}, NumberCase{"", 0, 0},
                      NumberCase{"-", 0, 0}, NumberCase{".", 0, 0}, NumberCase{"0x1A", 0, 0},
                      NumberCase{"99999", 99999, 32767}, NumberCase{"-99999", -99999, -32768},
                      NumberCase{"1e999", HUGE_VAL, 32767},
                      NumberCase{"-1e999", -HUGE_VAL, -32768}));

// Sets the process locale (as the curses view does from the environment) for the object's
// lifetime.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool Active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

TEST_P(TextToNumberTest, ReadsTheSameUnderALocaleWithADecimalComma) {
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Active()) GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps.sh makes one)";
  ASSERT_EQ(std::strtod("12.5", nullptr), 12) << "the locale has no decimal comma";
  EXPECT_DOUBLE_EQ(TextToNumber(GetParam().text), GetParam().value);
  EXPECT_EQ(TextToInt16(GetParam().text), GetParam().rounded);
}

TEST(TextToNumber, ACommaEndsTheNumberInEveryLocale) {
  EXPECT_EQ(TextToNumber("2,5"), 2);
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Active()) GTEST_SKIP() << "no de_DE.UTF-8 locale (scripts/install-deps.sh makes one)";
  EXPECT_EQ(TextToNumber("2,5"), 2);
  EXPECT_EQ(TextToNumber("12.5 minutes"), 12.5);
}

TEST(TextToNumber, NumbersBeyondADoubleKeepTheirSign) {
  EXPECT_EQ(TextToNumber("0.001e312"), HUGE_VAL);
  EXPECT_EQ(TextToNumber("-1e99999999999999999999"), -HUGE_VAL);
  EXPECT_EQ(TextToNumber("1" + std::string(400, '0')), HUGE_VAL);
  EXPECT_EQ(TextToNumber("1e-400"), 0);
  EXPECT_TRUE(std::signbit(TextToNumber("-1e-400")));
  EXPECT_EQ(TextToNumber("1000e-311"), 1e-308);
}

TEST(TextToInt32, KeepsTheWiderRange) {
  EXPECT_EQ(TextToInt32("99999"), 99999);
  EXPECT_EQ(TextToInt32("1e999"), INT32_MAX);
  EXPECT_EQ(TextToInt32("-5e9"), INT32_MIN);
}

TEST(RoundToInt16, RoundsHalvesToEvenAndHoldsToTheRange) {
  EXPECT_EQ(RoundToInt16(23.5), 24);
  EXPECT_EQ(RoundToInt16(22.5), 22);
  EXPECT_EQ(RoundToInt16(-0.5), 0);
  EXPECT_EQ(RoundToInt16(HUGE_VAL), 32767);
  EXPECT_EQ(RoundToInt16(-HUGE_VAL), -32768);
}

TEST(YesFlag, ComparesTheTrimmedTextExactly) {
  EXPECT_EQ(YesFlag("Y", "Y"), -1);
  EXPECT_EQ(YesFlag("Y ", "Y"), -1);
  EXPECT_EQ(YesFlag("y", "Y"), 0);
  EXPECT_EQ(YesFlag("", "Y"), 0);
}

TEST(ApplyPortText, TakesPortsOneToFifteen) {
  CallerInfo caller;
  ApplyPortText(caller, "COM2:");
  EXPECT_EQ(caller.ComPort, 2);
  EXPECT_EQ(caller.LocalMode, 0);
}

TEST(ApplyPortText, OtherPortsSelectLocalMode) {
  for (const char* text : {"COM0:", "COM16", "LOCAL"}) {
    CallerInfo caller;
    caller.ComPort = 3;
    caller.BaudRate = "2400";
    ApplyPortText(caller, text);
    EXPECT_EQ(caller.ComPort, 0) << text;
    EXPECT_EQ(caller.LocalMode, 1) << text;
    EXPECT_EQ(caller.BaudRate, "LOCAL") << text;
  }
}

TEST(ApplyPortText, ATextTooShortToTakeApartFails) {
  CallerInfo caller;
  try {
    ApplyPortText(caller, "CO");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, failure_code::kIllegalFunctionCall);
  }
}

TEST(ClockTextToMinute, CombinesHoursAndMinutes) {
  EXPECT_EQ(ClockTextToMinute("14:32"), 872);
  EXPECT_EQ(ClockTextToMinute("00:00"), 0);
  EXPECT_EQ(ClockTextToMinute(""), 0);
}

}  // namespace
}  // namespace quorax
