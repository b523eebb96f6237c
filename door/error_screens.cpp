#include "door/error_screens.h"

#include "terminal/pc_colours.h"

namespace quorax {

namespace {

constexpr int kBlinkingBrightWhite = 31;

}  // namespace

void ShowErrorBanner(LocalConsole& console, std::string_view message) {
  console.ClearTextWindow();
  console.LocalBell();
  console.DrawBigText("ERROR!", "#", 8, 20, MakeAttribute(kBlinkingBrightWhite, kRed));
  console.LocalLocate(20, 20, 1);
  console.LocalPrint(message, true);
}

}  // namespace quorax
