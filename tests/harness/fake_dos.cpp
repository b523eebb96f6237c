#include "tests/harness/fake_dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "platform/view/local_console.h"
#include "tests/harness/screen_text.h"

namespace quorax::testing {

std::string FakeDos::EnvironmentValue(std::string_view name) const {
  const auto found = environment.find(name);
  return found == environment.end() ? std::string() : found->second;
}

// As on the real system: a readable file counts, a directory does not.
bool FakeDos::FileExists(const std::string& path) const {
  if (IsBadFileName(path)) return false;
  const std::string found = FindPathIgnoringCase(path);
  struct stat info {};
  return ::stat(found.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
         ::access(found.c_str(), R_OK) == 0;
}

bool FakeDos::HangupSignalled() const {
  return hangupSignalled || (hangupAt_ && hangupClock_->Now() >= *hangupAt_);
}

void FakeDos::SignalHangupAt(const Clock& clock, std::chrono::milliseconds at) {
  hangupClock_ = &clock;
  hangupAt_ = at;
}

int FakeDos::RunShell(const std::string& command) {
  shellCommands.push_back(command);
  if (whileShellRuns) whileShellRuns();
  return shellStatus;
}

void FakeDos::CloseSysopView(LocalConsole& console, std::string_view text) {
  rowsWhenViewClosed = ScreenRows(console.Screen());
  console.DetachTerminal();
  writtenAfterView += text;
}

}  // namespace quorax::testing
