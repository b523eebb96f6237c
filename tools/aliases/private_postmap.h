#pragma once

#include <string>
#include <string_view>

#include "platform/process/program_run.h"

namespace quorax {

// How postmap ended for one table: its own end, and what kept it from running or its database
// from being put in place, if anything.
struct PostmapEnd {
  ProgramEnd postmap;
  std::string problem;
};

// Has postmap build `table`'s database (type `typeName`, file suffix `suffix`) in a folder of
// this user's own made inside `folder`, the table's folder, and renames it to its place
// beside the table. In a folder other users can write, a link one of them puts where the
// database goes is then replaced, never followed. The private folder is removed on every
// path.
PostmapEnd PostmapInPrivateFolder(const std::string& folder, const std::string& table,
                                  std::string_view typeName, std::string_view suffix);

}  // namespace quorax
