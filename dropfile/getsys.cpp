#include "dropfile/getsys.h"

#include <string_view>

#include "dropfile/conversions.h"
#include "dropfile/drop_file_formats.h"
#include "platform/process/failure.h"
#include "screen/failure_boundary.h"

namespace quorax {

namespace {

bool NameMatches(std::string_view upperPath, const DropFileFormat& format) {
  if (format.withinLast == 0) return upperPath.ends_with(format.name);
  const std::string_view tail = upperPath.size() > format.withinLast
                                    ? upperPath.substr(upperPath.size() - format.withinLast)
                                    : upperPath;
  return tail.find(format.name) != std::string_view::npos;
}

// GTUSER.BBS carries no port or node: the configuration file gives them, at least 1 each.
void TakeGtUserConfiguration(CallerInfo& caller, const GtUserConfiguration& gtUser) {
  if (gtUser.comPortLine) caller.ComPort = TextToInt16(*gtUser.comPortLine);
  if (gtUser.nodeLine) caller.NodeNumber = TextToInt16(*gtUser.nodeLine);
  if (caller.ComPort < 1) caller.ComPort = 1;
  if (caller.NodeNumber < 1) caller.NodeNumber = 1;
}

}  // namespace

DropFileKind DropFileKindOf(const std::string& dropFilePath) {
  const std::string path = UpperCase(dropFilePath);
  for (const DropFileFormat& format : DropFileFormats()) {
    if (NameMatches(path, format)) return format.kind;
  }
  return DropFileKind::kUnknown;
}

void RunDropFileReader(Door& door, DropFileKind kind, const GtUserConfiguration& gtUser) {
  const DropFileFormat* format = DropFileFormatOf(kind);
  if (format == nullptr) throw Failure{failure_code::kBadFileName, 0};
  if (kind == DropFileKind::kGtUserBbs) TakeGtUserConfiguration(door.caller, gtUser);
  const std::string path = door.caller.DropFilePath;
  format->read(door, path);
}

// A failure met inside a reader names the drop file where it names no file of its own.
void ReadDropFile(Door& door, DropFileKind kind, const GtUserConfiguration& gtUser) {
  RunFrameworkStep(door, [&] {
    try {
      RunDropFileReader(door, kind, gtUser);
    } catch (Failure& failure) {
      if (failure.path.empty()) failure.path = door.caller.DropFilePath;
      throw;
    }
  });
}

}  // namespace quorax
