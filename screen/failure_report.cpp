#include "screen/failure_report.h"

#include <fcntl.h>

#include <cstdlib>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"

namespace quorax {

namespace {

constexpr const char* kErrorLogName = "WICKER.ERR";
// Blinking bright white on red.
constexpr uint8_t kBannerAttribute = 0xCF;
constexpr int kBlinkingLightRed = 28;

// A number as the log writes it: a leading blank or a minus sign, and a trailing blank.
std::string LogNumber(int16_t value) {
  const int magnitude = std::abs(static_cast<int>(value));
  return (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ";
}

std::string ErrorLogLine(const Clock& clock, int16_t code, int16_t line) {
  return "Wickerbay: ERROR # " + LogNumber(code) + " in Line" + LogNumber(line) + " ON " +
         clock.DateText() + " AT " + clock.TimeText() + "\r\n";
}

// Appends one record; a log that cannot be written does not keep the program from ending.
void AppendToErrorLog(const std::string& record) {
  const std::string path = FindPathIgnoringCase(kErrorLogName);
  const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (file.get() >= 0) WriteAll(file.get(), record);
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

void ReportFrameworkFailure(Door& door, int16_t code, int16_t line) {
  Platform& platform = door.platform;
  ShowFailureScreen(platform.console, code);
  SleepSeconds(platform, 2);
  AppendToErrorLog(ErrorLogLine(platform.clock, code, line));
  throw DoorEnded{kExitDoorFailed};
}

}  // namespace quorax
