#pragma once

// A door's alias system in a temporary directory, and quorax-aliases run on it in-process.

#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/temp_dir.h"
#include "tests/harness/text_lines.h"
#include "tools/aliases/alias_tool.h"

namespace quorax::testing {

inline const std::vector<std::string> kReservedNames{"root", "postmaster", "abuse", "sysop"};

// The nine configuration lines the door and the tool read.
inline std::vector<std::string> ConfigurationLines() {
  return {"DOOR.SYS",      "Example BBS",      "John", "Sysop", "aliases.db", "users.lst",
          "forbidden.lst", "@bbs.example.org", ""};
}

struct ToolRun {
  int exitCode;
  std::string out;
  std::string errors;
};

inline ToolRun RunAliasToolWith(const std::vector<std::string>& arguments,
                                SystemLog& log = DiscardingSystemLog(),
                                const ChangeStepWatch& watch = {}) {
  std::ostringstream out;
  std::ostringstream errors;
  const int exitCode = RunAliasTool(arguments, out, errors, log, watch);
  return {exitCode, out.str(), errors.str()};
}

// The lines of a tool's output, each ended by a line feed.
inline std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The configuration door.cfg and the three alias files, each given as its bytes.
struct AliasSystem {
  explicit AliasSystem(const std::string& aliases, const std::string& users = "",
                       const std::string& forbidden = CrLfText(kReservedNames)) {
    directory.Write("door.cfg", CrLfText(ConfigurationLines()));
    directory.Write("aliases.db", aliases);
    directory.Write("users.lst", users);
    directory.Write("forbidden.lst", forbidden);
  }

  // The lines of the alias database and of the user list.
  std::vector<std::string> Aliases() const { return CrLfLines(directory.Read("aliases.db")); }
  std::vector<std::string> Users() const { return CrLfLines(directory.Read("users.lst")); }

  // The tool with door.cfg and the words after it, its records going to `log`.
  ToolRun Run(const std::vector<std::string>& words, SystemLog& log = DiscardingSystemLog(),
              const ChangeStepWatch& watch = {}) const {
    std::vector<std::string> arguments{"door.cfg"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return RunAliasToolWith(arguments, log, watch);
  }

  TempDir directory;
};

}  // namespace quorax::testing
