#include "alias/title_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/display.h"
#include "tests/alias/alias_call.h"
#include "tests/harness/session_support.h"

namespace quorax {
namespace {

using testing::AliasCall;
using testing::RemoteSession;
using testing::RenderCallerScreen;
using namespace std::chrono_literals;

const std::string kRun(71, '\xC4');

constexpr uint8_t kBlackOnWhite = 0x70;
constexpr uint8_t kBrightOnWhite = 0x7F;
constexpr uint8_t kRedOnWhite = 0x74;
constexpr uint8_t kBlueOnWhite = 0x71;

TEST(TitleLetters, FillSixtyNineColumnsWithLineDrawingCharacters) {
  const std::vector<std::string> rows = TitleLetterRows();
  ASSERT_EQ(rows.size(), 3u);
  for (const std::string& row : rows) {
    EXPECT_EQ(row.size(), 69u);
    EXPECT_EQ(row.find_first_not_of(" \\\xD2\xD0\xBA\xB7\xBD\xD6\xD3\xC7\xB6\xC2\xC4"),
              std::string::npos);
  }
}

TEST(TitleBanner, IsARaisedBoxOnRowsOneToFiveOfAClearedScreen) {
  RemoteSession session;
  WriteText(session.door, "old text", {.row = 12});
  ShowTitleBanner(session.door);
  const std::string& sent = session.line.Sent();
  const ScreenBuffer screen = RenderCallerScreen(sent.substr(sent.rfind("\x1b[2J")));
  const std::vector<std::string> letters = TitleLetterRows();
  EXPECT_EQ(screen.RowText(1).substr(0, 73), "\xDA" + kRun + "\xBF");
  for (int row = 2; row <= 4; ++row) {
    EXPECT_EQ(screen.RowText(row).substr(0, 73), "\xB3 " + letters[row - 2] + " \xB3");
  }
  EXPECT_EQ(screen.RowText(5).substr(0, 73), "\xC0" + kRun + "\xD9");
  EXPECT_EQ(screen.At(1, 1).attribute, kBlackOnWhite);
  EXPECT_EQ(screen.At(1, 2).attribute, kBrightOnWhite);
  EXPECT_EQ(screen.At(3, 1).attribute, kBlackOnWhite);
  EXPECT_EQ(screen.At(3, 3).attribute, kRedOnWhite);
  EXPECT_EQ(screen.At(3, 73).attribute, kBrightOnWhite);
  EXPECT_EQ(screen.At(5, 72).attribute, kBlackOnWhite);
  EXPECT_EQ(screen.At(5, 73).attribute, kBrightOnWhite);
  EXPECT_EQ(screen.RowText(12), std::string(80, ' '));
  EXPECT_EQ(session.door.state.CursorRow, 6);
}

// The full title screen as the caller saw it before Enter was pressed.
ScreenBuffer TitleScreen() {
  AliasCall call;
  call.Types(0s, "QUIT\r");
  call.Run();
  for (const ScreenBuffer& page : call.CallerPages()) {
    if (page.RowText(13).find("This door allows") != std::string::npos) return page;
  }
  ADD_FAILURE() << "no title screen";
  return {};
}

TEST(TitleScreen, ShowsTheTitleAndWhatTheDoorDoesInTwoBoxes) {
  const ScreenBuffer screen = TitleScreen();
  const std::vector<std::string> letters = TitleLetterRows();
  const std::string indent = "   ";
  EXPECT_EQ(screen.RowText(7).substr(0, 76), indent + "\xDA" + kRun + "\xBF");
  for (int row = 8; row <= 10; ++row) {
    EXPECT_EQ(screen.RowText(row).substr(0, 76), indent + "\xB3 " + letters[row - 8] + " \xB3");
  }
  EXPECT_EQ(screen.RowText(11).substr(0, 76), indent + "\xC0" + kRun + "\xD9");
  EXPECT_EQ(screen.RowText(12).substr(0, 76), indent + "\xDA" + kRun + "\xBF");
  EXPECT_EQ(
      screen.RowText(13).substr(0, 76),
      indent + "\xB3    This door allows you to create your own internet email address.    \xB3");
  EXPECT_EQ(screen.RowText(14).substr(0, 76), indent + "\xB3" + std::string(12, ' ') +
                                                  std::string(41, '\xC4') + std::string(18, ' ') +
                                                  "\xB3");
  EXPECT_NE(screen.RowText(15).find("Quorax"), std::string::npos);
  EXPECT_EQ(screen.RowText(16).substr(0, 76), indent + "\xC0" + kRun + "\xD9");
  EXPECT_EQ(screen.At(9, 6).attribute, kRedOnWhite);
  EXPECT_EQ(screen.At(13, 9).attribute, kRedOnWhite);
  EXPECT_EQ(screen.At(14, 17).attribute, kBlackOnWhite);
  EXPECT_EQ(screen.At(15, 40).attribute, kBlueOnWhite);
  EXPECT_EQ(screen.At(16, 76).attribute, kBrightOnWhite);
}

}  // namespace
}  // namespace quorax
