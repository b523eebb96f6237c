#include "door/wicker.h"

#include "door/caller_line.h"
#include "door/command_line.h"
#include "door/configuration.h"
#include "door/door_exit.h"
#include "door/error_screens.h"
#include "dropfile/conversions.h"
#include "dropfile/door32.h"
#include "dropfile/drop_file_formats.h"
#include "dropfile/getsys.h"
#include "dropfile/reader_steps.h"
#include "platform/platform.h"
#include "screen/failure_boundary.h"
#include "screen/status_line.h"
#include "session/trouble_report.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr int kOldestDosMajor = 3;

const CommandLineOptions& TakeCommandLine(Door& door) {
  const DosServices& dos = door.platform.dos;
  const CommandLineOptions& options = door.commandLine =
      ParseCommandLine(dos.CommandLine(), dos.EnvironmentValue("IRQ"));
  DoorState& state = door.state;
  state.CommandTail = options.configurationPath;
  state.UseFossil = options.driverMode ? 1 : 0;
  state.Irq = options.irq;
  return options;
}

// The view stays off standard output when standard input and output are the caller's line. A
// local run is all on the sysop's terminal: without a view it could show nothing and take no
// key, so it ends at once.
void OpenSysopView(Door& door, const CommandLineOptions& options) {
  DosServices& dos = door.platform.dos;
  dos.OpenSysopView(door.platform.console, options.driverMode && !options.local);
  if (!options.local) return;
  if (const std::string problem = dos.SysopViewProblem(); !problem.empty()) {
    ReportTrouble(door, "a local run needs the sysop's terminal: " + problem);
    throw DoorEnded{kExitDoorFailed};
  }
}

// Without a terminal of its own the view waits for a sysop's console to attach; the listing
// of nodes shows the caller and the minutes left as of the last status line. A folder that is
// not the door's own leaves the call headless, and the sysop is told.
void OfferSysopView(Door& door) {
  DosServices& dos = door.platform.dos;
  dos.OfferSysopView(door.platform.console, {.node = door.caller.NodeNumber, .summary = [&door] {
                                               return CallSummary{
                                                   .minutesLeft = door.state.MinutesLeft,
                                                   .callerName = door.caller.FullName};
                                             }});
  if (const std::string problem = dos.SysopViewOfferProblem(); !problem.empty()) {
    ReportTrouble(door, problem);
  }
}

void RequireDosVersion(Door& door) {
  if (door.platform.dos.DosVersion().major >= kOldestDosMajor) return;
  LocalConsole& console = door.platform.console;
  console.LocalBell();
  console.ClearTextWindow();
  console.LocalPrint("", true);
  console.LocalPrint("This program requires the use of DOS 3.x and above!!", true);
  ReportTrouble(door, "the system reports a DOS version below 3");
  console.LocalBell();
  DelaySeconds(door.platform, 3);
  CloseDoor(door, "N");
}

void StartTimeBookkeeping(Door& door) {
  DoorState& state = door.state;
  const Clock& clock = door.platform.clock;
  state.TimeAdjust = 0;
  state.DoorStartMinute = MinuteOfDay(clock);
  state.LastKeyTime = TimeOfDaySeconds(clock);
  state.CursorRow = 1;
  state.CursorCol = 1;
}

// The sysop at the keyboard, without configuration file, drop file or line.
void SetUpLocalCall(Door& door) {
  CallerInfo& caller = door.caller;
  const std::string date = door.platform.clock.DateText();
  caller.FullName = "SysOp";
  caller.FirstName = "SysOp";
  caller.TimeLeft = 999;
  caller.TimesOn = 1;
  caller.BbsName = "Local";
  caller.ComPort = 1;
  caller.LocalMode = 1;
  caller.NodeNumber = 1;
  caller.LocalDisplay = -1;
  SetLogonTimeToNow(caller, door.platform.clock);
  caller.LastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
  caller.BaudRate = "LOCAL";
  caller.PortRate = "LOCAL";
  caller.AnsiTerminal = -1;
  caller.AnsiColor = -1;
}

// Start-up errors end the program at once: no farewell, no drop file written back.
[[noreturn]] void EndStartUp(Door& door) {
  DelaySeconds(door.platform, 3);
  throw DoorEnded{kExitDoorFailed};
}

[[noreturn]] void EndForMissingConfiguration(Door& door) {
  ShowErrorBanner(door.platform.console, "No Configuration file has been specified!");
  ReportTrouble(door,
                "No Configuration file has been specified! (the first word of the "
                "command line names it; quorax --help shows the usage)");
  EndStartUp(door);
}

[[noreturn]] void EndForUnknownDropFile(Door& door) {
  LocalConsole& console = door.platform.console;
  console.LocalBell();
  console.LocalPrint("", true);
  console.LocalPrint("Configuration error!  You must specify the path to one of the following:",
                     true);
  console.LocalPrint("USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,", true);
  console.LocalPrint("DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS", true);
  ReportTrouble(door, door.state.CommandTail + ": line 1 names the drop file " +
                          door.caller.DropFilePath + ", whose name is none the door reads (" +
                          std::string(kDropFileNames) + ")");
  EndStartUp(door);
}

void ReadCallFromConfiguration(Door& door) {
  DoorState& state = door.state;
  CallerInfo& caller = door.caller;
  if (Trim(state.CommandTail).empty()) EndForMissingConfiguration(door);
  const FrameworkConfiguration configuration =
      ReadConfiguration(state.CommandTail, door.platform.dos);
  caller.DropFilePath = configuration.dropFilePath;
  caller.BbsName = configuration.bbsName;
  state.SysopFirstName = configuration.sysopFirstName;
  state.SysopLastName = configuration.sysopLastName;
  state.SysopName = state.SysopFirstName + " " + state.SysopLastName;
  const DropFileKind kind = DropFileKindOf(caller.DropFilePath);
  if (kind == DropFileKind::kUnknown) EndForUnknownDropFile(door);
  ReadDropFile(door, kind, configuration.gtUser);
}

// With /FD standard input and output are the caller's line, whatever local marks the drop file
// holds (COM0:, comm type 0, a LOCAL speed): the call is remote. The caller record keeps what
// the drop file said, so that it is written back as it was read.
void TakeLineFromCommandLine(Door& door, const CommandLineOptions& options) {
  if (options.driverMode && !options.local) door.caller.LocalMode = 0;
}

// A call that only the drop file marks as local, shown on the door's own terminal: that
// terminal may be the host's pseudo-terminal, the caller's own, so it gets no sysop keys. A
// view without a terminal of its own takes keys only from an attached console, the sysop's.
void ChooseWhoseLocalKeys(Door& door, const CommandLineOptions& options) {
  door.LocalKeysAreCallers =
      !options.local && door.caller.LocalMode == 1 && !door.platform.console.Terminal().Headless();
}

void CompleteStartUp(Door& door, const CommandLineOptions& options) {
  CompleteCallerInfo(door.caller);
  TakeLineFromCommandLine(door, options);
  ChooseWhoseLocalKeys(door, options);
  DrawStatusLine(door);
  const LocalConsole& console = door.platform.console;
  door.state.CursorRow = static_cast<int16_t>(console.LocalRow());
  door.state.CursorCol = static_cast<int16_t>(console.LocalColumn());
}

// A DOOR32.SYS call names the caller's line as a descriptor inherited from the BBS; it is
// opened as the driver mode is, so a handle that is no such line ends as a missing driver,
// unless /FD says the line is standard input and output. A call at the BBS's console (comm
// type 0) names no descriptor: it reaches here only with /FD, on standard input and output.
void TakeInheritedLine(Door& door) {
  const CallerInfo& caller = door.caller;
  if (caller.DropFileType != static_cast<int16_t>(DropFileKind::kDoor32Sys)) return;
  if (caller.Door32CommType == kDoor32LocalCommType) return;
  door.platform.serial.UseInheritedDescriptor(caller.Door32CommType, caller.Door32Handle,
                                              door.commandLine.driverMode);
  door.state.UseFossil = 1;
}

void OpenDoorSteps(Door& door) {
  door.platform.dos.InstallHangupSignals();
  const CommandLineOptions& options = TakeCommandLine(door);
  OpenSysopView(door, options);
  RequireDosVersion(door);
  StartTimeBookkeeping(door);
  if (options.local) {
    SetUpLocalCall(door);
  } else {
    ReadCallFromConfiguration(door);
  }
  CompleteStartUp(door, options);
  OfferSysopView(door);
  if (door.caller.LocalMode == 1) return;
  TakeInheritedLine(door);
  OpenCallerLine(door);
}

}  // namespace

void OpenDoor(Door& door) {
  RunFrameworkStep(door, [&] { OpenDoorSteps(door); });
}

}  // namespace quorax
