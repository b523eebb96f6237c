#include "screen/failure_report.h"

#include <string>

#include "platform/process/failure.h"
#include "session/error_log.h"
#include "session/trouble_report.h"

namespace quorax {

namespace {

constexpr const char* kErrorLogName = "WICKER.ERR";
// Blinking bright white on red.
constexpr uint8_t kBannerAttribute = 0xCF;
constexpr int kBlinkingLightRed = 28;

std::string ErrorLogLine(const LocalTime& now, int16_t code, int16_t line) {
  return "Wickerbay: ERROR # " + LogNumber(code) + " in Line" + LogNumber(line) + " ON " +
         now.dateText + " AT " + now.timeText + "\r\n";
}

void ShowFailureScreen(LocalConsole& console, int16_t code) {
  console.ClearTextWindow();
  console.LocalBell();
  console.DrawBigText("ERROR!", "#", 8, 20, kBannerAttribute);
  console.LocalLocate(20, 20, 1);
  console.LocalColour(kBlinkingLightRed, 0);
  console.LocalPrint(FailureText(code), false);
  console.LocalColour(15, 0);
  console.LocalPrint("  Aborting.......", true);
}

}  // namespace

void ReportFrameworkFailure(Door& door, const Failure& failure) {
  Platform& platform = door.platform;
  ShowFailureScreen(platform.console, failure.code);
  ReportTrouble(door, FailureDescription(failure));
  SleepSeconds(platform, 2);
  // A log that cannot be written does not keep the program from ending.
  AppendLogRecord(kErrorLogName,
                  ErrorLogLine(platform.clock.Snapshot(), failure.code, failure.line));
  throw DoorEnded{kExitDoorFailed};
}

void ReportFrameworkFailure(Door& door, int16_t code, int16_t line) {
  ReportFrameworkFailure(door, Failure{code, line});
}

}  // namespace quorax
