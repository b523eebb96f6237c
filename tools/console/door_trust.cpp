#include "tools/console/door_trust.h"

#include "platform/view/console_folder.h"
#include "platform/view/console_socket.h"

namespace quorax {

std::string FolderOfSocket(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ServerProblem(const std::string& path, int socket, uid_t doorUser) {
  const std::optional<uid_t> server = PeerUser(socket);
  if (!server) return "the server at " + path + " does not tell who it is";
  if (*server == doorUser) return {};
  return "the socket " + path + " is served by " + UserText(*server) + ", not by " +
         UserText(doorUser);
}

std::string DoorProblem(const std::string& path, int socket) {
  const ConsoleFolderTrust trust = TrustConsoleFolder(FolderOfSocket(path));
  if (!trust.doorUser) return trust.problem;
  return ServerProblem(path, socket, *trust.doorUser);
}

}  // namespace quorax
