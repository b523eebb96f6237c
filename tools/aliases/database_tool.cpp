#include "tools/aliases/database_tool.h"

#include "alias/store_uri.h"
#include "platform/process/failure.h"

namespace quorax {

std::optional<int> RunDatabaseTool(const std::vector<std::string>& arguments, std::ostream& out,
                                   std::ostream& errors, SystemLog& log) {
  if (arguments.size() < 2) return std::nullopt;
  ToolConfiguration configuration{arguments[0], {}};
  try {
    configuration.settings = ReadServiceConfiguration(arguments[0]).settings;
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (!IsDatabaseUri(configuration.settings.AliasDatabasePath)) return std::nullopt;
  const int exitCode = RunDatabaseCommand(
      configuration, std::vector<std::string>(arguments.begin() + 1, arguments.end()),
      {out, errors}, log);
  out.flush();
  return exitCode;
}

}  // namespace quorax
