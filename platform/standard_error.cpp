#include "platform/standard_error.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"
#include "terminal/printable.h"

namespace quorax {

namespace {

// Two descriptors open on one terminal device.
bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         first.st_rdev == second.st_rdev;
}

}  // namespace

bool StandardErrorIsOwnTerminal(std::span<const int> lineDescriptors) {
  if (!::isatty(STDERR_FILENO)) return false;
  for (const int line : lineDescriptors) {
    if (SameTerminal(STDERR_FILENO, line)) return false;
  }
  return true;
}

void WriteToStandardError(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "quorax: " + Printable(line) + "\n";
  // Nothing is left to do when standard error takes nothing.
  WriteAll(STDERR_FILENO, text);
}

}  // namespace quorax
