#pragma once

#include <string>
#include <vector>

#include "door/wicker.h"
#include "tests/harness/failure_of.h"
#include "tests/harness/session_support.h"
#include "tests/harness/text_lines.h"

namespace quorax::testing {

// The 52 lines of a remote caller's DOOR.SYS: JOHN SMITH on COM2 with 45 minutes left.
inline std::vector<std::string> DoorSysLines() {
  return {
      "COM2:",
      "2400",
      "8",
      "1",
      "19200",
      "Y",
      "N",
      "Y",
      "Y",
      "JOHN SMITH",
      "SPRINGFIELD, IL",
      "217 555-1234",
      "217 555-5678",
      "SECRET",
      "110",
      "15",
      "03/14/88",
      "2700",
      "45",
      "GR",
      "23",
      "N",
      "1,2,3,7",
      "3",
      "12/31/99",
      "42",
      "Z",
      "12",
      "37",
      "150",
      "1024",
      "01/20/65",
      "C:\\BBS\\",
      "C:\\BBS\\GEN\\",
      "JANE SYSOP",
      "JOHNNY",
      "23:00",
      "Y",
      "N",
      "0",
      "7",
      "30",
      "03/10/88",
      "14:32",
      "13:15",
      "999",
      "2",
      "1234",
      "5678",
      "Likes doors",
      "4",
      "17",
  };
}

// The same DOOR.SYS with another port on line 1 (COM0: or LOCAL for a call at the console).
inline std::vector<std::string> DoorSysOnPort(const std::string& port) {
  std::vector<std::string> lines = DoorSysLines();
  lines[0] = port;
  return lines;
}

// Line 19 of DOOR.SYS: the minutes left.
inline constexpr std::size_t kDoorSysMinutesLine = 18;

// A call as a BBS starts the door: DOOR.SYS and the configuration file that names it in the
// working directory, and a command line naming the configuration file.
struct BbsCall : TestSession {
  explicit BbsCall(DateTime start = {}, const std::vector<std::string>& doorSys = DoorSysLines())
      : TestSession(start) {
    directory.Write("DOOR.SYS", CrLfText(doorSys));
    WriteConfiguration("DOOR.SYS");
    dos.commandLine = "quorax.cfg";
    door.DoorTitle = "Quorax";
    door.DoorVersion = " 1.0";
  }

  void WriteConfiguration(const std::string& dropFilePath) const {
    directory.Write("quorax.cfg", CrLfText({dropFilePath, "  Springfield BBS  ", "Jane", "Sysop"}));
  }

  // DOOR.SYS as it stands now.
  std::vector<std::string> DoorSysNow() const { return CrLfLines(directory.Read("DOOR.SYS")); }

  // The rows of the caller's screen after everything the door sent.
  std::vector<std::string> CallerRows() const {
    return ScreenRows(RenderCallerScreen(line.Sent()));
  }

  std::vector<std::string> LocalRows() const { return ScreenRows(console.Screen()); }
};

// A DOOR.SYS call that OpenDoor has started.
struct OpenedCall : BbsCall {
  explicit OpenedCall(DateTime start = {}, const std::vector<std::string>& lines = DoorSysLines())
      : BbsCall(start, lines) {
    OpenDoor(door);
  }
};

// A started call whose caller has an ANSI terminal, with nothing sent yet: what the caller
// sees can be compared by rows.
struct AnsiCall : OpenedCall {
  explicit AnsiCall(DateTime start = {}, const std::vector<std::string>& lines = DoorSysLines())
      : OpenedCall(start, lines) {
    door.caller.AnsiTerminal = -1;
    line.ClearSent();
  }
};

}  // namespace quorax::testing
