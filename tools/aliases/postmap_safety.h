#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorax {

// What keeps postmap from writing a table's database safely, if anything. postmap often runs
// as root and writes the database beside its table, following a link there: in a folder
// another user can write, that user could put a link or a file of theirs in its way, or swap
// one in while it runs.
//
// The folder of the tables: refused when another user can write it (its owner is not this
// user or root, or its group or others may write it), unless it is sticky and every table in
// it is this user's own, so that nobody else can move them.
std::optional<std::string> TableFolderProblem(const std::string& folder,
                                              const std::vector<std::string>& tables);

// True when a user other than this one or root can write in `folder`: its owner is another
// user, or its group or others may write it.
bool OthersCanWrite(const std::string& folder);

// The database postmap writes for a table (the table's path and the type's suffix): refused
// when it is a symbolic link, not a regular file, or another user's.
std::optional<std::string> DatabaseFileProblem(const std::string& path);

}  // namespace quorax
