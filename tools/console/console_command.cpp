#include "tools/console/console_command.h"

#include <sys/stat.h>

#include <charconv>

#include "platform/view/console_socket.h"
#include "tools/console/console_attach.h"
#include "tools/console/node_listing.h"

namespace quorax {

namespace {

constexpr const char* kUsage =
    "usage: quorax-console [NODE | SOCKET | FOLDER]\n"
    "  NODE     attach to the door running on that node (Ctrl-] detaches)\n"
    "  SOCKET   attach to the door offering its view on that socket\n"
    "  FOLDER   list the doors whose sockets are in that folder\n"
    "  nothing  list the nodes with a door running\n";

std::optional<int> NodeNumberOf(const std::string& argument) {
  if (argument.empty() || argument.size() > 5) return std::nullopt;
  int node = 0;
  const auto [end, error] =
      std::from_chars(argument.data(), argument.data() + argument.size(), node);
  if (error != std::errc{} || end != argument.data() + argument.size()) return std::nullopt;
  return node;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A socket's path names its node when the file keeps the door's name for it.
ConsoleTarget TargetOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return {path, NodeOfConsoleSocketName(name)};
}

}  // namespace

int RunConsoleCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
  if (arguments.empty()) return ListNodes(ConsoleFolder(), out, err);
  if (arguments.size() > 1 || arguments[0] == "-h" || arguments[0] == "--help") {
    (arguments[0] == "-h" || arguments[0] == "--help" ? out : err) << kUsage;
    return arguments.size() > 1 ? kConsoleUsage : kConsoleDone;
  }
  const std::string& argument = arguments[0];
  if (const std::optional<int> node = NodeNumberOf(argument)) {
    return AttachConsole({ConsoleSocketPath(ConsoleFolder(), *node), node}, err);
  }
  if (IsFolder(argument)) return ListNodes(argument, out, err);
  return AttachConsole(TargetOfPath(argument), err);
}

}  // namespace quorax
