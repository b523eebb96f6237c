#include "alias/fault_log.h"

#include "alias/quit.h"
#include "alias/title_screens.h"
#include "screen/screen_control.h"
#include "session/error_log.h"
#include "session/trouble_report.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr std::size_t kSeparatorLength = 64;

}  // namespace

std::string FaultNumberLine(int16_t code, const Clock& clock) {
  return "Error number : " + TrimRight(LogNumber(code)) + " on " + clock.DateText() + " at " +
         clock.TimeText();
}

void ServiceFaultHandler(AliasService& service, const Failure& failure) {
  Door& door = service.door;
  const int16_t code = failure.code;
  door.PendingFailure = Failure{code, 0};
  const std::string numberLine = FaultNumberLine(code, door.platform.clock);
  AppendLogRecord(kFaultLogName, std::string(kSeparatorLength, '*') + "\r\n" + numberLine + "\r\n");
  ReportTrouble(door, FailureDescription(failure));
  ClearScreen(door, 0);
  ShowTitleBanner(door);
  ShowNotice(door, "Due to a door malfunction the door will terminate. Please inform your sysop",
             15, 11);
  ShowNotice(door, numberLine, 15, 12);
  DelaySeconds(door.platform, 4);
  Quit(door);
}

void ServiceFaultHandler(AliasService& service, int16_t code) {
  ServiceFaultHandler(service, Failure{code, 0});
}

}  // namespace quorax
