#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dropfile/getsys.h"
#include "platform/dos_services.h"

namespace quorax {

// The framework's lines of the configuration file, each trimmed.
struct FrameworkConfiguration {
  std::string dropFilePath;  // line 1, environment tokens expanded, letter case kept
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  GtUserConfiguration gtUser;  // lines 5 and 6 where the file has them
};

// A token of the drop-file path and the environment variable it stands for.
struct EnvironmentToken {
  std::string_view token;
  std::string_view variable;
};

// The tokens the path holds, found in any letter case, in the order they are replaced.
std::vector<EnvironmentToken> EnvironmentTokensIn(std::string_view path);

// Replaces the first %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID% of a path, found in any
// letter case, by the environment variable's value (empty when unset).
std::string ExpandEnvironmentTokens(std::string path, const DosServices& dos);

// Reads lines 1 to 4 (and 5 and 6 when present) of the configuration file. A file that cannot
// be read throws the Failure of its system error; one shorter than four lines throws
// "Input Past End".
FrameworkConfiguration ReadConfiguration(const std::string& path, const DosServices& dos);

}  // namespace quorax
