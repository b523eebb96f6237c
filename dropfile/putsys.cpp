#include "dropfile/putsys.h"

#include "dropfile/drop_file_formats.h"
#include "screen/failure_boundary.h"

namespace quorax {

void RunDropFileWriter(Door& door) {
  const DropFileFormat* format =
      DropFileFormatOf(static_cast<DropFileKind>(door.caller.DropFileType));
  if (format != nullptr && format->write != nullptr) format->write(door);
}

void WriteDropFile(Door& door) {
  RunFrameworkStep(door, [&] { RunDropFileWriter(door); });
}

}  // namespace quorax
