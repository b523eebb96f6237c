#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "door/line_input.h"
#include "platform/view/console_terminal.h"
#include "screen/display.h"
#include "terminal/key_codes.h"
#include "tests/door/bbs_call.h"

namespace quorax::testing {
namespace {

using namespace std::chrono_literals;

// A started call with an ANSI caller, whose typing GetInput takes.
struct InputCall : AnsiCall {
  using AnsiCall::AnsiCall;

  // GetInput with the caller's bytes arriving one second from now.
  std::string Entered(const InputOptions& options, const std::string& typed) {
    line.Arrive(clock.Now() + 1s, typed);
    GetInput(door, options);
    return door.state.InputLine;
  }
};

InputOptions Echoed(int16_t maxLength = 0, int16_t autoEnter = 0) {
  return {.maxLength = maxLength, .echoColor = 14, .autoEnter = autoEnter, .echo = 1};
}

std::size_t Bells(const std::string& sent) {
  return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), '\a'));
}

TEST(GetInput, ShowsThePromptWithItsColourCodesWhereAsked) {
  InputCall call;
  InputOptions options = Echoed();
  options.prompt = "Your |alias|: ";
  options.promptColor = 11;
  options.promptRow = 5;
  options.promptCol = 3;
  EXPECT_EQ(call.Entered(options, "JS\r"), "JS");
  EXPECT_EQ(call.CallerRows()[4], "  Your alias: JS");
  EXPECT_EQ(call.LocalRows()[4], "  Your alias: JS");
  EXPECT_EQ(call.door.state.CursorRow, 6);
}

TEST(GetInput, TheCharacterPastTheLimitRingsTheCallersBellAndIsNotAdded) {
  InputCall call;
  EXPECT_EQ(call.Entered(Echoed(10), "abcdefghijk\r"), "abcdefghij");
  EXPECT_EQ(Bells(call.line.Sent()), 1u);
  EXPECT_EQ(call.keys.BellCount(), 0);
  EXPECT_EQ(call.CallerRows()[0], "abcdefghij");
}

TEST(GetInput, AutoEnterEndsTheEntryAtTheLimitOnANewLine) {
  InputCall call;
  call.line.Arrive(1s, "yz");
  GetInput(call.door, Echoed(1, 1));
  EXPECT_EQ(call.door.state.InputLine, "y");
  EXPECT_EQ(call.door.state.CursorRow, 2);
  EXPECT_EQ(call.line.ReadByte(), 'z');
}

TEST(GetInput, WithoutALimitToEnforceTheEntryGrows) {
  const InputOptions unlimited[] = {Echoed(3, 2), Echoed(0), Echoed(-1, 0)};
  for (const InputOptions& options : unlimited) {
    InputCall call;
    EXPECT_EQ(call.Entered(options, "abcdef\r"), "abcdef");
    EXPECT_EQ(Bells(call.line.Sent()), 0u);
  }
}

TEST(GetInput, WithoutEchoTheEntryIsCollectedUnseenAndEditedUnseen) {
  InputCall call;
  InputOptions options = Echoed();
  options.echo = 0;
  EXPECT_EQ(call.Entered(options, "secrx\bet\r"), "secret");
  for (const std::string& row : call.CallerRows()) EXPECT_EQ(row, "");
  const std::vector<std::string> local = call.LocalRows();
  for (int row = 0; row < 23; ++row) EXPECT_EQ(local[row], "");
  EXPECT_EQ(call.line.Sent().find('\b'), std::string::npos);
}

TEST(GetInput, ACallersCursorKeyAddsItsCharactersWithoutTheEscape) {
  InputCall call;
  EXPECT_EQ(call.Entered(Echoed(), "\x1b[A\r"), "[A");
}

TEST(GetInput, ControlCharactersAndHighBytesAreIgnored) {
  InputCall call;
  EXPECT_EQ(call.Entered(Echoed(),
                         "\x01"
                         "a\xe9\x82"
                         "b\t\r"),
            "ab");
}

TEST(GetInput, BackspaceAndDeleteFromEitherSideTakeBackTheLastCharacter) {
  for (const char* erase : {"\b", "\x7f"}) {
    InputCall caller;
    EXPECT_EQ(caller.Entered(Echoed(), std::string("abx") + erase + "c\r"), "abc");
    EXPECT_NE(caller.line.Sent().find("\b \b"), std::string::npos);
    EXPECT_EQ(caller.CallerRows()[0], "abc");
    EXPECT_EQ(caller.LocalRows()[0], "abc");

    InputCall sysop;
    for (const char* key : {"a", "b", "x", erase, "c", "\r"}) sysop.keys.Press(1s, key);
    GetInput(sysop.door, Echoed());
    EXPECT_EQ(sysop.door.state.InputLine, "abc");
    EXPECT_EQ(sysop.CallerRows()[0], "abc");
  }
}

TEST(GetInput, BackspaceOnAnEmptyEntryDoesNothing) {
  InputCall call;
  InputOptions options = Echoed();
  options.prompt = "> ";
  EXPECT_EQ(call.Entered(options, "\b\bok\r"), "ok");
  EXPECT_EQ(call.CallerRows()[0], "> ok");
}

TEST(GetInput, WrapMovesTheLastWordAndBackspaceReturnsToTheLineAbove) {
  InputCall call;
  InputOptions options = Echoed();
  options.prompt = "Say: ";
  const std::string words = std::string(70, 'x') + " tail";
  EXPECT_EQ(call.Entered(options, words + "\r"), words);
  std::vector<std::string> rows = call.CallerRows();
  EXPECT_EQ(rows[0], "Say: " + std::string(70, 'x'));
  EXPECT_EQ(rows[1], "tail");
  EXPECT_EQ(call.LocalRows()[1], "tail");

  InputCall back;
  EXPECT_EQ(back.Entered(options, words + "\b\b\b\b\b!\r"), std::string(70, 'x') + " !");
  rows = back.CallerRows();
  EXPECT_EQ(rows[0], "Say: " + std::string(70, 'x') + " !");
  EXPECT_EQ(rows[1], "");
}

TEST(GetInput, ATwentyFirstWrappedLineIsRefusedWithABell) {
  InputCall call;
  std::string typed;
  while (typed.size() < 1700) typed += "a ";
  const std::string line = call.Entered(Echoed(), typed + "\r");
  // Twenty wrapped rows of 78 characters and the 78 that fit on the row after them.
  EXPECT_EQ(line, typed.substr(0, 21 * 78));
  // The whole paste came in one read: one bell for all the refused characters.
  EXPECT_EQ(Bells(call.line.Sent()), 1u);
}

// Everything the door sent after its first `count` texts, each closed by the attribute reset.
std::string SentAfterTexts(const std::string& sent, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t text = 0; text < count; ++text) at = sent.find("\x1b[0m", at) + 4;
  return sent.substr(at);
}

TEST(GetInput, AFloodAtAFullEntryRingsOneBellAPassAndSendsNothingElse) {
  InputCall call;
  call.line.Arrive(1s, "abcdefghij" + std::string(5000, 'x'));
  call.line.Arrive(2s, std::string(3000, 'y'));
  call.line.Arrive(3s, std::string(100, 'z'));
  call.line.Arrive(4s, "\b\x7fJS\r");
  GetInput(call.door, Echoed(10));
  EXPECT_EQ(call.door.state.InputLine, "abcdefghJS");
  const std::string sent = call.line.Sent();
  // The prompt and ten echoes, a bell for each read of the flood, then the entry still edits.
  EXPECT_EQ(SentAfterTexts(sent, 11).substr(0, 3), "\a\a\a");
  EXPECT_EQ(Bells(sent), 3u);
  EXPECT_EQ(sent.find_first_of("xyz"), std::string::npos);
  EXPECT_LT(sent.size(), 600u);
  EXPECT_EQ(call.CallerRows()[0], "abcdefghJS");
  EXPECT_EQ(call.LocalRows()[0], "abcdefghJS");
  EXPECT_EQ(call.keys.BellCount(), 0);
}

TEST(GetInput, ACallersRefusalAndALocalOneInOnePassRingOnce) {
  InputCall call;
  call.line.Arrive(1s, "abc");
  call.keys.Press(1s, "d");
  call.line.Arrive(2s, "\r");
  GetInput(call.door, Echoed(2));
  EXPECT_EQ(call.door.state.InputLine, "ab");
  EXPECT_EQ(Bells(call.line.Sent()), 1u);
}

// The sysop's view in a test, noting how much the caller had been sent each time it was drawn.
class WatchedView final : public ConsoleTerminal {
 public:
  explicit WatchedView(const ScriptedLine& line) : line_(line) {}

  std::vector<std::size_t> sentAtEachDraw;

  void Show(const ScreenBuffer&) override { sentAtEachDraw.push_back(line_.Sent().size()); }
  std::string ReadKey() override { return {}; }
  bool KeyWaiting() override { return false; }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}

 private:
  const ScriptedLine& line_;
};

TEST(GetInput, EachEchoReachesTheCallerBeforeTheViewIsDrawnOnceForIt) {
  InputCall call;
  WatchedView view(call.line);
  call.console.AttachTerminal(view);
  call.line.Arrive(1s, "a");
  call.line.Arrive(2s, "b");
  call.line.Arrive(3s, "c");
  call.line.Arrive(4s, "\r");
  GetInput(call.door, Echoed());
  const std::string& sent = call.line.Sent();
  std::vector<std::size_t> echoEnds;
  for (const char typed : std::string("abc")) {
    echoEnds.push_back(sent.find(std::string(1, typed) + "\x1b[0m") + 5);
  }
  for (std::size_t echo = 0; echo < echoEnds.size(); ++echo) {
    const std::size_t nextEcho = echo + 1 < echoEnds.size() ? echoEnds[echo + 1] : sent.size();
    const auto draws =
        std::count_if(view.sentAtEachDraw.begin(), view.sentAtEachDraw.end(),
                      [&](std::size_t at) { return at >= echoEnds[echo] && at < nextEcho; });
    EXPECT_EQ(draws, 1) << "after the echo of "
                        << "abc"[echo];
    EXPECT_EQ(
        std::count(view.sentAtEachDraw.begin(), view.sentAtEachDraw.end(), echoEnds[echo] - 1), 0);
  }
  EXPECT_EQ(call.LocalRows()[0], "abc");
}

TEST(GetInput, APasteIsDrawnOnceAtTheNextWait) {
  InputCall call;
  WatchedView view(call.line);
  call.console.AttachTerminal(view);
  const std::size_t drawsBefore = view.sentAtEachDraw.size();
  call.line.Arrive(1s, "the quick brown fox\r");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.door.state.InputLine, "the quick brown fox");
  // The prompt, drawn in the wait before the paste came; the pass that took the whole line
  // ended the entry, and the next wait draws it.
  EXPECT_EQ(view.sentAtEachDraw.size() - drawsBefore, 1u);
  WaitForActivity(call.platform);
  EXPECT_EQ(view.sentAtEachDraw.size() - drawsBefore, 2u);
  EXPECT_EQ(view.sentAtEachDraw.back(), call.line.Sent().size());
}

TEST(GetInput, AUtf8CallersCharactersBeyondAsciiLeaveNothingInTheEntry) {
  const struct {
    const char* name;
    std::vector<std::string> reads;
  } cases[] = {
      {"e acute",
       {"ab\xc3\xa9"
        "cd\r"}},
      {"a three-byte character without a CP437 byte",
       {"ab\xe2\x82\xac"
        "cd\r"}},
      {"a box character, which has one",
       {"ab\xe2\x95\x90"
        "cd\r"}},
      {"a broken sequence",
       {"ab\xe2\x82"
        "cd\r"}},
      {"stray continuation bytes",
       {"ab\x82\xac"
        "cd\r"}},
      {"a character split over two reads",
       {"ab\xe2",
        "\x82\xac"
        "cd\r"}},
      {"e acute split over two reads",
       {"ab\xc3",
        "\xa9"
        "cd\r"}},
  };
  for (const auto& c : cases) {
    InputCall call;
    call.line.UseUtf8(true);
    auto at = call.clock.Now();
    for (const std::string& read : c.reads) call.line.Arrive(at += 1s, read);
    GetInput(call.door, Echoed(10));
    EXPECT_EQ(call.door.state.InputLine, "abcd") << c.name;
    EXPECT_EQ(call.CallerRows()[0], "abcd") << c.name;
    EXPECT_EQ(call.LocalRows()[0], "abcd") << c.name;
    EXPECT_EQ(Bells(call.line.Sent()), 0u) << c.name;
  }
}

TEST(GetInput, TheBytesAfterAnEnterWaitForTheNextEntry) {
  InputCall call;
  EXPECT_EQ(call.Entered(Echoed(), "one\rtwo\r"), "one");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.door.state.InputLine, "two");
}

TEST(GetInput, TheTimeLimitEndsTheEntryWithMinusOneEvenWhileTheCallerTypes) {
  for (const int32_t limit : {60, -60}) {
    InputCall call;
    for (int second = 10; second <= 70; second += 10) {
      call.line.Arrive(std::chrono::seconds(second), "a");
    }
    InputOptions options = Echoed();
    options.timeLimit = limit;
    GetInput(call.door, options);
    EXPECT_EQ(call.door.state.InputLine, "-1");
    EXPECT_EQ(call.clock.Now(), 61s);
    EXPECT_EQ(call.door.state.CursorRow, 1);
  }
}

// The sysop keeps the caller 90 seconds, from 10s to 100s, in a chat or the shell; Enter at
// 101s ends the pause after it, and the entry's time starts again then.
enum class SysopInterruption { kChat, kShell };

void PrintTo(SysopInterruption interruption, std::ostream* out) {
  *out << (interruption == SysopInterruption::kChat ? "chat" : "shell");
}

void InterruptAtTenSeconds(InputCall& call, SysopInterruption interruption) {
  if (interruption == SysopInterruption::kChat) {
    call.keys.Press(10s, ExtendedKey(scan_code::kF10));
    call.line.Arrive(40s, "hello sysop\r");
    call.keys.Press(100s, "\x1b");
  } else {
    call.keys.Press(10s, ExtendedKey(scan_code::kF5));
    call.dos.whileShellRuns = [&call] { call.clock.Advance(90s); };
  }
  call.keys.Press(101s, "\r");
}

class EntryTimeAfterTheSysop : public ::testing::TestWithParam<SysopInterruption> {};

TEST_P(EntryTimeAfterTheSysop, StartsAgainWhenTheChatOrTheShellEnds) {
  InputCall call;
  InterruptAtTenSeconds(call, GetParam());
  call.line.Arrive(125s, "js\r");
  InputOptions options = Echoed(10);
  options.timeLimit = 30;
  GetInput(call.door, options);
  EXPECT_EQ(call.door.state.InputLine, "js");
}

TEST_P(EntryTimeAfterTheSysop, StillRunsOutAfterTheChatOrTheShell) {
  InputCall call;
  InterruptAtTenSeconds(call, GetParam());
  InputOptions options = Echoed(10);
  options.timeLimit = 30;
  GetInput(call.door, options);
  EXPECT_EQ(call.door.state.InputLine, "-1");
  EXPECT_EQ(call.clock.Now(), 132s);
}

INSTANTIATE_TEST_SUITE_P(Interruptions, EntryTimeAfterTheSysop,
                         ::testing::Values(SysopInterruption::kChat, SysopInterruption::kShell));

TEST(GetInput, TheTimeLimitRunsOutAcrossMidnight) {
  InputCall call(DateTime{2026, 12, 31, 23, 59, 30});
  InputOptions options = Echoed();
  options.timeLimit = 60;
  GetInput(call.door, options);
  EXPECT_EQ(call.door.state.InputLine, "-1");
  EXPECT_EQ(call.clock.TimeText(), "00:00:31");
}

TEST(GetInput, OnlyAcceptedCharactersAndLocalKeysRenewTheLastKeyTime) {
  InputCall call;
  call.line.Arrive(5s, "a");
  call.line.Arrive(8s, "\b\xe9");
  call.line.Arrive(12s, "\r");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.door.state.LastKeyTime, 36005);

  call.keys.Press(15s, ExtendedKey(scan_code::kF3));
  call.line.Arrive(18s, "\r");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.door.state.LastKeyTime, 36015);
  EXPECT_EQ(call.door.state.LastKeyCode, 0x3D00);
  EXPECT_EQ(call.door.state.InputLine, "");
}

TEST(GetInput, ARefusedCharacterStillCountsAsTyping) {
  InputCall call;
  call.line.Arrive(1s, "ab");
  call.line.Arrive(7s, "c");
  call.line.Arrive(9s, "\r");
  GetInput(call.door, Echoed(2));
  EXPECT_EQ(call.door.state.InputLine, "ab");
  EXPECT_EQ(call.door.state.LastKeyTime, 36007);
}

TEST(GetInput, NoInputNewlineSparesOneNewLine) {
  InputCall call;
  call.door.state.NoInputNewline = 1;
  EXPECT_EQ(call.Entered(Echoed(), "a\r"), "a");
  EXPECT_EQ(call.line.Sent().find("\r\n"), std::string::npos);
  EXPECT_EQ(call.door.state.NoInputNewline, 0);
  EXPECT_EQ(call.Entered(Echoed(), "b\r"), "b");
  EXPECT_NE(call.line.Sent().find("\r\n"), std::string::npos);
}

TEST(GetInput, RedrawsTheStatusLineEveryThirtySeconds) {
  InputCall call(DateTime{2026, 12, 22, 10, 0, 50});
  EXPECT_EQ(call.LocalRows()[24].substr(74), "10:00");
  call.line.Arrive(15s, "\r");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.LocalRows()[24].substr(74), "10:01");
}

TEST(GetInput, DriverModeTakesTheStarAsAnOrdinaryCharacter) {
  InputCall call;
  call.door.state.UseFossil = 1;
  EXPECT_EQ(call.Entered(Echoed(), "*a*\r"), "*a*");
}

TEST(GetInput, AByteIsHandledWhenItArrivesAndTheWaitNeverSpins) {
  InputCall call;
  const int waitsBefore = call.clock.WaitCount();
  call.line.Arrive(20250ms, "\r");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.clock.Now(), 20250ms);
  // One wait a second, and the moment's quiet before the prompt was drawn.
  EXPECT_LE(call.clock.WaitCount() - waitsBefore, 22);
}

TEST(GetInput, LocalKeysGoToTheSysopKeyStepAndEscEndsAChatLine) {
  InputCall call;
  call.door.state.ChatActive = 1;
  call.keys.Press(1s, "h");
  call.keys.Press(2s, "\x1b");
  call.line.Arrive(3s, "\r");
  GetInput(call.door, Echoed());
  EXPECT_EQ(call.door.state.InputLine, "\x1b");
  EXPECT_EQ(call.door.state.LastKeyCode, 27);
  EXPECT_EQ(call.door.state.CursorRow, 1);
  EXPECT_EQ(call.clock.Now(), 2s);
}

TEST(GetInput, ACallersEscapeNeverReachesTheSysopKeyStep) {
  InputCall call;
  call.door.state.ChatActive = 1;
  EXPECT_EQ(call.Entered(Echoed(), "\x1bhi\r"), "hi");
}

TEST(GetInput, CarrierLostWhileWaitingEndsTheCall) {
  InputCall call;
  call.line.DropCarrierAt(5s);
  EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, Echoed()); }), kExitDoorDone);
  EXPECT_EQ(call.clock.Now(), 5s);
  EXPECT_EQ(call.LocalRows()[9], std::string(19, ' ') + "Carrier lost ... Loading Springfield BBS");
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
  EXPECT_FALSE(call.line.IsOpen());
}

TEST(GetInput, ACarrierLossNoticedWhileSendingEndsTheCallBeforeTheNextRead) {
  InputCall call;
  call.line.DropCarrierAt(0ms);
  call.keys.Press(0ms, "x");
  WriteText(call.door, "Hello");
  EXPECT_TRUE(call.line.CarrierLossNoticed());
  EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, Echoed()); }), kExitDoorDone);
  EXPECT_TRUE(call.keys.KeyWaiting());
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "45");
}

TEST(GetInput, AHangUpSignalEndsACallThatNeverOpenedItsLine) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = "COM0:";
  InputCall call({}, lines);
  call.door.state.TimeAdjust = -3;
  call.dos.SignalHangupAt(call.clock, 2500ms);
  EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, Echoed()); }), kExitDoorDone);
  EXPECT_EQ(call.clock.Now(), 3s);
  EXPECT_EQ(call.line.OpenCount(), 0);
  // The three minutes the sysop gave go back with the drop file.
  EXPECT_EQ(call.DoorSysNow()[kDoorSysMinutesLine], "48");
}

TEST(GetInput, AHangUpSignalEndsARemoteCall) {
  InputCall call;
  call.dos.SignalHangupAt(call.clock, 4s);
  EXPECT_EQ(ExitCodeOf([&] { GetInput(call.door, Echoed()); }), kExitDoorDone);
  EXPECT_EQ(call.clock.Now(), 4s);
  EXPECT_FALSE(call.line.IsOpen());
}

}  // namespace
}  // namespace quorax::testing
