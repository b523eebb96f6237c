#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorax {

// The path with its last `nameLength` characters replaced by `name`: a file beside the drop file.
std::string ReplaceFileName(std::string_view path, std::size_t nameLength, std::string_view name);

// The first `count` lines of a text file, as the drop-file readers take them: a line ends at
// CR (a LF after it is skipped) or at a lone LF, a Ctrl-Z ends the file, lines the file does
// not have are empty. With `trim`, blanks are removed at both ends of every line.
// The file is read by ReadRegularFile (platform/files.h), its name found without regard to
// letter case: a FIFO, a device, a directory or a file over kMaxReadFileSize is Failure 75, an
// unreadable file throws the Failure of its system error.
std::vector<std::string> ReadTextLines(const std::string& path, std::size_t count, bool trim);

// The lines the file has, at most `count`, by the same rules and untrimmed.
std::vector<std::string> ReadPresentTextLines(const std::string& path, std::size_t count);

// Replaces the file's content with the lines, each ended by CR LF, through a FileReplacement
// (platform/file_replacement.h): the old file stays whole until the new one is on the disk and
// keeps its permission bits, owner and group; a file the door may not write is Failure 70.
// The file's name is found without regard to letter case.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace quorax
