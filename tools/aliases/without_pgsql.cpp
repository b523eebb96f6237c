// Built in place of the database commands where libpq was not found.
#include "alias/store_uri.h"
#include "tools/aliases/database_tool.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {

int RunDatabaseCommand(const ToolConfiguration& configuration, const std::vector<std::string>&,
                       ToolOutput output, SystemLog&) {
  output.errors << "quorax-aliases: "
                << UriWithoutPassword(configuration.settings.AliasDatabasePath)
                << ": this quorax-aliases was built without PostgreSQL support (libpq)\n";
  return kToolFailed;
}

}  // namespace quorax
