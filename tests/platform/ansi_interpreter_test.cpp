#include "platform/ansi_interpreter.h"

#include <gtest/gtest.h>

#include "tests/harness/screen_text.h"

namespace quorax {
namespace {

using testing::kEsc;
using testing::RenderCallerScreen;

TEST(AnsiInterpreter, PositionsColouredTextAfterClearingTheScreen) {
  const std::string stream =
      std::string{kEsc} + "[2J" + kEsc + "[5;10f" + kEsc + "[1;33;44m" + "Hello" + kEsc + "[0m";
  const ScreenBuffer screen = RenderCallerScreen(stream);
  EXPECT_EQ(screen.RowText(5).substr(9, 5), "Hello");
  for (int col = 10; col < 15; ++col) EXPECT_EQ(screen.At(5, col).attribute, 0x1E);
  EXPECT_EQ(screen.Attribute(), 0x07);
}

}  // namespace
}  // namespace quorax
