#include <gtest/gtest.h>

#include "dropfile/users_sys.h"

namespace quorax {
namespace {

struct DayNumberCase {
  const char* date;
  int32_t dayNumber;
};

void PrintTo(const DayNumberCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.date));
}

class ExpirationDayNumberTest : public ::testing::TestWithParam<DayNumberCase> {};

TEST_P(ExpirationDayNumberTest, CountsDaysFromTheFirstOf1900) {
  EXPECT_EQ(ExpirationDayNumber(GetParam().date), GetParam().dayNumber) << GetParam().date;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpirationDayNumberTest,
    ::testing::Values(DayNumberCase{"960301", 35124}, DayNumberCase{"991231", 36524},
                      DayNumberCase{"", 0}, DayNumberCase{"000101", 1}, DayNumberCase{"000301", 60},
                      // 1996 is a leap year: 29 February is the day before 1 March.
                      DayNumberCase{"960229", 35123}, DayNumberCase{"970101", 35430},
                      DayNumberCase{"970301", 35489},
                      // A month outside 1 to 12 adds no days; text without a number counts 0.
                      DayNumberCase{"961301", 35065}, DayNumberCase{"ABCDEF", 0},
                      DayNumberCase{"96", 35063}, DayNumberCase{"      ", 0},
                      // A year before 1900 counts back; the division cuts toward zero, also
                      // after the leap year's hundredth is taken off.
                      DayNumberCase{"-90101", -3286}, DayNumberCase{"-80101", -2921}));

}  // namespace
}  // namespace quorax
