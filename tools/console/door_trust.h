#pragma once

#include <sys/types.h>

#include <string>

namespace quorax {

// The folder a console socket's path lies in ("." for a bare name).
std::string FolderOfSocket(const std::string& path);

// Why the server connected on `socket` at `path` is not the door of `doorUser`: it runs as
// another user. Empty when it is the door's.
std::string ServerProblem(const std::string& path, int socket, uid_t doorUser);

// Why the door at `path`, connected on `socket`, may not have the sysop's keys: its folder is
// not a private one of the door's user (see TrustConsoleFolder), or its server runs as another
// user. Empty when it may; asked before anything is sent.
std::string DoorProblem(const std::string& path, int socket);

}  // namespace quorax
