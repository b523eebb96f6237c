#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorax {

// How the door uses a file: reads it, reads and appends to it, or only appends to it (a log,
// which it creates when missing).
enum class FileUse { kRead, kReadAndAppend, kAppend };

// What keeps the user who runs this from using the file at `path` (its name found without
// regard to letter case) as the door does: it is missing, no regular file, cannot be read or
// cannot be written. One text per problem; none when all is well.
std::vector<std::string> FileAccessProblems(const std::string& path, FileUse use);

// Why the folder cannot take new files (the door's logs, a creation journal): the system's
// reason; empty when it can.
std::string FolderWriteProblem(const std::string& folder);

// The current folder's path; "." when it cannot be told.
std::string CurrentFolderPath();

// Why locks on the file at `path` would not reach other hosts: the options of the NFS mount
// that hold it which keep locks on the one host; empty otherwise.
std::string LockSharingProblem(const std::string& path);

// The same, read from the text of /proc/self/mountinfo for the file's resolved path.
std::string LockSharingProblemOf(std::string_view mountInfo, std::string_view resolvedPath);

}  // namespace quorax
