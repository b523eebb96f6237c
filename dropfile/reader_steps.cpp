#include "dropfile/reader_steps.h"

#include <filesystem>
#include <system_error>

#include "dropfile/text_file.h"
#include "platform/files/files.h"
#include "platform/platform.h"
#include "platform/process/failure.h"
#include "terminal/pc_colours.h"

namespace quorax {

namespace {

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

void CompleteCallerInfo(CallerInfo& caller) {
  if (const std::size_t blank = caller.FullName.find(' ');
      caller.FirstName.empty() && blank != std::string::npos) {
    caller.FirstName = caller.FullName.substr(0, blank);
  }
  caller.LocalMode = caller.BaudRate == "LOCAL" ? 1 : 0;
}

void RequireDropFile(Door& door, const std::string& path, int16_t location) {
  if (!path.empty() && door.platform.dos.FileExists(path)) return;
  // A directory is there but is no file: the same failure as any other path that is not one.
  std::error_code error;
  if (!path.empty() && std::filesystem::is_directory(FindPathIgnoringCase(path), error)) {
    throw Failure{failure_code::kPathFileAccessError, 0, path, "a directory"};
  }
  ShowDropFileMissing(door.platform);
  throw Failure{failure_code::kFileNotFound, location, path, ReadFailureReason(path)};
}

std::vector<std::string> ReadTrimmedLines(const std::string& path, std::size_t count) {
  return ReadTextLines(path, count, true);
}

std::vector<std::string> ReadUntrimmedLines(const std::string& path, std::size_t count) {
  return ReadTextLines(path, count, false);
}

std::vector<std::string> ReadTextDropFile(Door& door, const std::string& path,
                                          const TextDropFile& format, std::size_t rulesUntil) {
  door.caller.DropFileType = static_cast<int16_t>(format.kind);
  RequireDropFile(door, path, format.location);
  std::vector<std::string> lines = format.readLines(path, format.rules.size());
  ReadLineRules(door, format.rules, lines, 1, rulesUntil);
  return lines;
}

}  // namespace quorax
