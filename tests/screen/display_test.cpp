#include "screen/display.h"

#include <gtest/gtest.h>

#include "screen/colour_codes.h"
#include "screen/screen_control.h"
#include "tests/harness/session_support.h"

namespace quorax {
namespace {

using testing::Csi;
using testing::ExpectSameCells;
using testing::RecordingSession;
using testing::RemoteSession;
using testing::RenderCallerScreen;

// ESC "[0m", which ends every ANSI stream and frames every colour-code segment.
const std::string kReset = Csi("0m");

struct WriteCase {
  const char* name;
  std::string text;
  int16_t fg, bg, blink, bell, row, col, newline, centre, letterCase, codes;
  std::string expected;
  int16_t rowAfter, colAfter;
  int16_t ansiColor = -1;
  int16_t ansiTerminal = -1;
  int16_t rawNextWrite = 0;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) {
  return out << c.name;
}

class WriteTextStream : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTextStream, SendsTheCallerExactlyThisStream) {
  const WriteCase& c = GetParam();
  RemoteSession session;
  session.door.caller.AnsiColor = c.ansiColor;
  session.door.caller.AnsiTerminal = c.ansiTerminal;
  session.door.state.RawNextWrite = c.rawNextWrite;
  std::string text = c.text;
  WriteText(session.door, text,
            {.fg = c.fg,
             .bg = c.bg,
             .blink = c.blink != 0,
             .bell = c.bell != 0,
             .row = c.row,
             .col = c.col,
             .newline = c.newline != 0,
             .centre = c.centre != 0,
             .letterCase = static_cast<LetterCase>(c.letterCase),
             .codes = c.codes != 0});
  EXPECT_EQ(session.line.Sent(), c.expected);
  EXPECT_EQ(session.door.state.CursorRow, c.rowAfter);
  EXPECT_EQ(session.door.state.CursorCol, c.colAfter);
  EXPECT_EQ(session.door.state.RawNextWrite, 0);
}

const std::string k81Bytes(81, 'x');
const std::string k80Bytes(80, 'y');

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTextStream,
    ::testing::Values(
        WriteCase{"EmptyTextOnlyMovesTheCursor", "", 7, 0, 0, 0, 5, 10, 0, 0, 0, 0,
                  Csi("5;10f") + Csi("0;37;40m") + kReset, 5, 10},
        WriteCase{"BrightOnBlue", "Hello", 14, 1, 0, 0, 3, 4, 0, 0, 0, 0,
                  Csi("3;4f") + Csi("1;33;44m") + "Hello" + kReset, 3, 9},
        WriteCase{"BackgroundAboveSevenIsBlack", "a", 2, 9, 0, 0, 1, 1, 0, 0, 0, 0,
                  Csi("1;1f") + Csi("0;32;40m") + "a" + kReset, 1, 2},
        WriteCase{"ForegroundOutOfRangeIsWhite", "a", 16, 0, 0, 0, 1, 1, 0, 0, 0, 0,
                  Csi("1;1f") + Csi("1;37;40m") + "a" + kReset, 1, 2},
        WriteCase{"Text81BytesIsNotCentred", k81Bytes, 7, 0, 0, 0, 2, 5, 0, 1, 0, 0,
                  Csi("2;5f") + Csi("0;37;40m") + k81Bytes + kReset, 2, 80},
        WriteCase{"Text80BytesCentredStartsInColumnOne", k80Bytes, 7, 0, 0, 0, 2, 5, 0, 1, 0, 0,
                  Csi("2;1f") + Csi("0;37;40m") + k80Bytes + kReset, 2, 80},
        WriteCase{"ShortTextIsCentred", "Hi", 7, 0, 0, 0, 10, 1, 0, 1, 0, 0,
                  Csi("10;39f") + Csi("0;37;40m") + "Hi" + kReset, 10, 41},
        WriteCase{"Row24IsWrittenOnRow23", "A", 7, 0, 0, 0, 24, 1, 0, 0, 0, 0,
                  Csi("23;1f") + Csi("0;37;40m") + "A" + kReset, 23, 2},
        WriteCase{"Row25AndColumn99AreClamped", "A", 7, 0, 0, 0, 25, 99, 0, 0, 0, 0,
                  Csi("23;80f") + Csi("0;37;40m") + "A" + kReset, 23, 80},
        WriteCase{"ColoursOffSendsPositionAndPlainText", "^Red^", 12, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + "Red" + kReset, 1, 4, 0},
        WriteCase{"PlainTerminalGetsThePlainTextAlone", "^Red^", 12, 0, 0, 1, 4, 4, 0, 0, 0, 1,
                  "Red\a", 4, 7, -1, 0},
        WriteCase{"PrefixGroupsInARowLeaveNoStrayCharacters", "*@*@x", 7, 0, 0, 0, 4, 4, 0, 0, 0, 1,
                  "x", 4, 5, -1, 0},
        WriteCase{"BellFollowsTheStream", "x", 7, 0, 0, 1, 1, 1, 0, 0, 0, 0,
                  Csi("1;1f") + Csi("0;37;40m") + "x" + kReset + "\a", 1, 2},
        WriteCase{"CodesOffShowTheBars", "|x|", 7, 0, 0, 0, 1, 1, 0, 0, 0, 0,
                  Csi("1;1f") + Csi("0;37;40m") + "|x|" + kReset, 1, 4},
        WriteCase{"CodesOnShowLightMagenta", "|x|", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + kReset + Csi("1;35;40m") + "x" + kReset +
                      Csi("0;37;40m") + kReset,
                  1, 2},
        WriteCase{"DarkPrefixGivesBlue", "*~dark~", 15, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("1;37;40m") + kReset + Csi("0;34;40m") + "dark" + kReset +
                      Csi("1;37;40m") + kReset,
                  1, 5},
        WriteCase{"PercentStarGivesBlinkingBrown", "a%*{b{c", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + "a" + kReset + Csi("5;33;40m") + "b" + kReset +
                      Csi("0;37;40m") + "c" + kReset,
                  1, 4},
        WriteCase{"StarPercentGivesBlinkingBrown", "a*%{b{c", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + "a" + kReset + Csi("5;33;40m") + "b" + kReset +
                      Csi("0;37;40m") + "c" + kReset,
                  1, 4},
        WriteCase{"BlinkingWhiteOnBlack", "Hi", 15, 0, 1, 0, 1, 1, 0, 0, 0, 0,
                  Csi("1;1f") + Csi("1;37;40m") + Csi("5;37;40m") + "Hi" + kReset, 1, 3},
        WriteCase{"BlinkingDarkRed", "Hi", 4, 0, 1, 0, 1, 1, 0, 0, 0, 0,
                  Csi("1;1f") + Csi("5;31;40m") + "Hi" + kReset, 1, 3},
        WriteCase{
            "PressEnterPrompt", " Press <%}ENTER}> to Continue ", 12, 0, 0, 0, 23, 1, 0, 1, 0, 1,
            Csi("23;26f") + Csi("1;31;40m") + " Press <" + kReset + Csi("1;37;40m") +
                Csi("5;37;40m") + "ENTER" + kReset + Csi("1;31;40m") + "> to Continue " + kReset,
            23, 53},
        WriteCase{"TwoSegments", "^Red^ and |magenta|", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + kReset + Csi("1;31;40m") + "Red" + kReset +
                      Csi("0;37;40m") + " and " + kReset + Csi("1;35;40m") + "magenta" + kReset +
                      Csi("0;37;40m") + kReset,
                  1, 16},
        WriteCase{"BlinkingCallResumesBlinkingAfterASegment", "a^b^c", 12, 0, 1, 0, 1, 1, 0, 0, 0,
                  1,
                  Csi("1;1f") + Csi("1;31;40m") + Csi("5;31;40m") + "a" + kReset + Csi("1;31;40m") +
                      "b" + kReset + Csi("1;31;40m") + Csi("5;31;40m") + "c" + kReset,
                  1, 4},
        WriteCase{"SegmentKeepsTheCallBackground", "~x~", 7, 2, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;42m") + kReset + Csi("1;34;42m") + "x" + kReset +
                      Csi("0;37;42m") + kReset,
                  1, 2},
        WriteCase{"RawNextWriteShowsCodesLiterally", "|x|", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + "|x|" + kReset, 1, 4, -1, -1, 1},
        WriteCase{"RawNextWriteStillCountsPrefixGroupsAsHidden", "*@x@", 7, 0, 0, 0, 1, 1, 0, 0, 0,
                  1, Csi("1;1f") + Csi("0;37;40m") + "*@x@" + kReset, 1, 3, -1, -1, 1},
        WriteCase{"UnpairedCodeIsOrdinary", "a@b", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + "a@b" + kReset, 1, 4},
        WriteCase{"PercentWithoutCodeIsOrdinary", "50% off", 7, 0, 0, 0, 1, 1, 0, 0, 0, 1,
                  Csi("1;1f") + Csi("0;37;40m") + "50% off" + kReset, 1, 8},
        WriteCase{"UpperCase", "mixed \x84 Case", 7, 0, 0, 0, 1, 1, 0, 0, 1, 0,
                  Csi("1;1f") + Csi("0;37;40m") + "MIXED \x84 CASE" + kReset, 1, 13},
        WriteCase{"LowerCase", "MiXed", 7, 0, 0, 0, 1, 1, 0, 0, -1, 0,
                  Csi("1;1f") + Csi("0;37;40m") + "mixed" + kReset, 1, 6},
        WriteCase{"NewLineAfterTheText", "x", 7, 0, 0, 0, 5, 9, 1, 0, 0, 0,
                  Csi("5;9f") + Csi("0;37;40m") + "x" + kReset + "\r\n", 6, 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WriteText, ContinuesAtTheCurrentPosition) {
  RemoteSession session;
  WriteText(session.door, "ab", {.fg = 7, .row = 3, .col = 70});
  session.line.ClearSent();
  WriteText(session.door, "0123456789abc", {.fg = 7});
  EXPECT_EQ(session.line.Sent(), Csi("3;72f") + Csi("0;37;40m") + "0123456789abc" + kReset);
  EXPECT_EQ(session.door.state.CursorCol, 80);
}

TEST(WriteText, ShowsTheCaseChangeAndLeavesTheCallersTextAlone) {
  RemoteSession session;
  const std::string text = "shout";
  WriteText(session.door, text, {.fg = 7, .row = 1, .col = 1, .letterCase = LetterCase::kUpper});
  EXPECT_EQ(text, "shout");
  EXPECT_EQ(session.line.Sent(), Csi("1;1f") + Csi("0;37;40m") + "SHOUT" + kReset);
}

TEST(WriteText, SendsOneStreamAndNothingInLocalMode) {
  RecordingSession session;
  WriteText(session.door, "^a^b", {.fg = 7, .bell = true, .row = 2, .col = 2, .codes = true});
  ASSERT_EQ(session.line.sends.size(), 1u);
  EXPECT_EQ(session.line.sends[0].back(), '\a');

  session.door.caller.LocalMode = 1;
  WriteText(session.door, "local", {.fg = 7, .bell = true, .row = 3, .col = 1});
  EXPECT_EQ(session.line.sends.size(), 1u);
  EXPECT_EQ(session.parts.console.Screen().RowText(3).substr(0, 5), "local");
}

TEST(WriteText, LocalCopyCarriesNoBellAndEndsInWhiteOnBlack) {
  RemoteSession session;
  WriteText(session.door, "x", {.fg = 12, .bell = true, .row = 1, .col = 1});
  EXPECT_EQ(session.keys.BellCount(), 0);
  EXPECT_EQ(session.console.Screen().Attribute(), 0x0F);
}

TEST(WriteText, LocalDisplayOffLeavesTheLocalScreenAlone) {
  RemoteSession session;
  session.door.caller.LocalDisplay = 0;
  WriteText(session.door, "remote only", {.fg = 7, .row = 2, .col = 1});
  EXPECT_EQ(session.console.Screen().RowText(2), std::string(80, ' '));
  EXPECT_NE(session.line.Sent().find("remote only"), std::string::npos);
}

TEST(WriteText, PlainTerminalTextGoesToTheLocalCursorPosition) {
  RemoteSession session;
  session.door.caller.AnsiTerminal = 0;
  WriteText(session.door, "plain", {.fg = 7, .row = 4, .col = 6});
  EXPECT_EQ(session.console.Screen().RowText(4).substr(5, 5), "plain");
}

TEST(ColourSequence, FollowsThePcColourTable) {
  RemoteSession session;
  const char* const foregrounds[] = {"[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;",
                                     "[0;33;", "[0;37;", "[1;30;", "[1;34;", "[1;32;", "[1;36;",
                                     "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  for (int16_t fg = 0; fg < 16; ++fg) {
    EXPECT_EQ(ColourSequence(session.door, fg, 0).foreground,
              "\x1b" + std::string(foregrounds[fg]));
  }
  const char* const backgrounds[] = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};
  for (int16_t bg = 0; bg < 8; ++bg) {
    EXPECT_EQ(ColourSequence(session.door, 7, bg).background, backgrounds[bg]);
  }
  EXPECT_EQ(ColourSequence(session.door, -1, -1).Joined(), Csi("1;37;40m"));
  EXPECT_EQ(ColourSequence(session.door, 16, 8).Joined(), Csi("1;37;40m"));
  session.door.caller.AnsiColor = 0;
  EXPECT_EQ(ColourSequence(session.door, 1, 4).Joined(), Csi("1;37;40m"));
}

TEST(StripCodePrefixes, RemovesPrefixGroupsFromTheStart) {
  struct Case {
    std::string text;
    int16_t start;
    std::string expected;
  };
  const Case cases[] = {
      {"%*{x{", 1, "x{"},
      {"*%{", 1, ""},
      {"a*~b", 1, "ab"},
      {"a%@b", 1, "ab"},
      {"**{x", 1, "*x"},
      {"*@ab", 2, "*@ab"},
      {"ab*@cd", 3, "abcd"},
      {"50% off *x", 1, "50% off *x"},
      {"*~a~ %^b^", 1, "a~ b^"},
      {"", 1, ""},
      {"*|", 0, ""},
      {"*@*@x", 1, "x"},
      {"%*{*%{%@*~y", 1, "y"},
      {"a*@*@", 2, "a"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StripCodePrefixes(text, c.start);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

// Writes a sequence of the door's usual kinds of output.
void WriteSampleScreen(Door& door) {
  ClearScreen(door, 0);
  WriteText(door, "Welcome to the {alias} service",
            {.fg = 11, .row = 2, .col = 1, .newline = true, .centre = true, .codes = true});
  WriteText(door, "Your address is : ", {.fg = 7});
  WriteText(door, "*@john.smith@", {.fg = 15, .bg = 1, .newline = true, .codes = true});
  WriteText(door, "Blinking %^warning^ here",
            {.fg = 10, .blink = true, .row = 6, .col = 5, .codes = true});
  WriteText(door, "right edge", {.fg = 14, .bg = 4, .row = 8, .col = 75});
  NewLines(door, 2);
  WriteText(door, " Press <%}ENTER}> to Continue ",
            {.fg = 12, .row = 23, .col = 1, .centre = true, .codes = true});
}

TEST(WriteText, LocalScreenShowsWhatTheCallerSees) {
  RemoteSession session;
  WriteSampleScreen(session.door);
  const ScreenBuffer caller = RenderCallerScreen(session.line.Sent());
  ExpectSameCells(caller, session.console.Screen(), 1, 23);
  EXPECT_EQ(testing::ScreenRows(caller)[5], "    Blinking warning here");
}

TEST(WriteText, ADarkBlinkAfterAClearKeepsTheBoldOnBothScreens) {
  RemoteSession session;
  ClearScreen(session.door, 0);
  WriteText(session.door, "dark?", {.fg = 6, .blink = true, .row = 3, .col = 1});
  const ScreenBuffer caller = RenderCallerScreen(session.line.Sent());
  ExpectSameCells(caller, session.console.Screen(), 1, 23);
  EXPECT_EQ(caller.At(3, 1).attribute, 0x8E);
}

// A framed row of the title screen: ESC "[0;30;47m" starts it, box bytes frame it.
std::string FramedRow(std::string_view inner, char left, char right, bool indent) {
  std::string row = indent ? "   " : "";
  row += Csi("0;30;47m");
  row += left;
  row += inner;
  row += Csi("1;37m");
  row += right;
  row += Csi("40m");
  return row;
}

std::string LetterRow(int variant) {
  std::string letters = " " + Csi("31m");
  const char glyphs[] = {'\xd2', '\xd0', '\xba', '\xb7', '\xbd', '\xd6', '\xd3',
                         '\xc7', '\xb6', '\xc2', '\xc4', '\\',   ' '};
  for (int i = 0; i < 69; ++i) letters += glyphs[(i + variant) % 13];
  return letters + " ";
}

TEST(WriteText, TitleScreenStreamRendersTheSameOnBothScreens) {
  RemoteSession session;
  Door& door = session.door;
  ClearScreen(door, 0);
  const std::string edge = std::string(71, '\xc4');
  const std::string rows[] = {
      Csi("?7h") + Csi("255D") + Csi("40m"),
      "",
      "",
      Csi("0;1m") + "   " + Csi("0;30;47m") + "\xda" + Csi("1;37m") + edge + "\xbf" + Csi("40m"),
      FramedRow(LetterRow(0), '\xb3', '\xb3', true),
      FramedRow(LetterRow(4), '\xb3', '\xb3', true),
      FramedRow(LetterRow(8), '\xb3', '\xb3', true),
      FramedRow(edge, '\xc0', '\xd9', true),
      FramedRow(std::string(4, ' ') + Csi("31m") +
                    "This door allows you to create your own internet email address." +
                    std::string(4, ' '),
                '\xb3', '\xb3', true),
      Csi("0m") + Csi("255D"),
  };
  int16_t row = 4;
  for (const std::string& text : rows) {
    WriteText(door, text,
              {.fg = 15,
               .bg = 8,
               .row = row++,
               .col = 1,
               .newline = true,
               .centre = true,
               .codes = true});
  }
  const ScreenBuffer caller = RenderCallerScreen(session.line.Sent());
  ExpectSameCells(caller, session.console.Screen(), 1, 23);
  EXPECT_EQ(caller.At(7, 4).character, 0xDA);
  EXPECT_EQ(caller.At(7, 4).attribute, 0x70);
  EXPECT_EQ(caller.At(7, 76).attribute, 0x7F);
}

}  // namespace
}  // namespace quorax
