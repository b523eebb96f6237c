#include "tools/console/console_command.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "alias/program_information.h"
#include "platform/view/console_socket.h"
#include "tools/console/console_attach.h"
#include "tools/console/node_listing.h"

namespace quorax {

namespace {

constexpr const char* kUsage =
    "usage: quorax-console [NODE | SOCKET | FOLDER]\n"
    "       quorax-console --help | --version\n"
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

// The console folders of doors run by other users beside root's own: /tmp/quorax-UID, each
// with its owner's name where the user list has it. A user id of more than five digits is
// not looked for.
std::vector<std::string> OtherUsersFolders() {
  std::vector<std::string> folders;
  DIR* tmp = ::opendir("/tmp");
  if (tmp == nullptr) return folders;
  for (const dirent* entry = ::readdir(tmp); entry != nullptr; entry = ::readdir(tmp)) {
    const std::string name = entry->d_name;
    const int user = name.starts_with("quorax-") ? NodeNumberOf(name.substr(7)).value_or(0) : 0;
    struct stat info {};
    const std::string path = "/tmp/" + name;
    // A door's folder is its user's own and named by that user's id.
    if (user == 0 || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != static_cast<uid_t>(user)) {
      continue;
    }
    const passwd* owner = ::getpwuid(info.st_uid);
    folders.push_back(path + (owner != nullptr ? " (" + std::string(owner->pw_name) + ")" : ""));
  }
  ::closedir(tmp);
  return folders;
}

// Root's own folder holds no door: the doors a BBS runs as its own user keep their sockets in
// that user's folder.
void HintAtOtherUsers(std::ostream& err) {
  const char* chosen = std::getenv("QUORAX_CONSOLE_DIR");
  if (::geteuid() != 0 || (chosen != nullptr && *chosen != '\0')) return;
  err << "quorax-console: doors run by another user keep their sockets in /tmp/quorax-UID, UID "
         "that user's id: run quorax-console as that user (sudo -u bbs quorax-console) or name "
         "the folder";
  const std::vector<std::string> folders = OtherUsersFolders();
  for (std::size_t i = 0; i < folders.size(); ++i)
    err << (i == 0 ? "; here: " : ", ") << folders[i];
  err << ".\n";
}

}  // namespace

int RunConsoleCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
  if (arguments.empty()) {
    const int listed = ListNodes(ConsoleFolder(), out, err);
    if (listed == kConsoleRefused) HintAtOtherUsers(err);
    return listed;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "quorax-console " << VersionNumber() << "\n";
    return kConsoleDone;
  }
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
