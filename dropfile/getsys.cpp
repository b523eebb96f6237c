#include "dropfile/getsys.h"

#include "platform/failure.h"

namespace quorax {

namespace {

constexpr int kLightRed = 12;

void ShowDropFileMissing(Platform& platform) {
  LocalConsole& console = platform.console;
  console.ClearTextWindow();
  console.LocalBell();
  console.LocalColour(kLightRed, 0);
  console.LocalLocate(19, 20, 1);
  console.LocalPrint("Error reading System File!!", false);
  SleepSeconds(platform, 4);
}

}  // namespace

void RequireDropFile(Door& door, const std::string& path, int16_t location) {
  if (!path.empty() && door.platform.dos.FileExists(path)) return;
  ShowDropFileMissing(door.platform);
  throw Failure{failure_code::kFileNotFound, location};
}

}  // namespace quorax
