#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace quorax {

// Makes `folder` the door's folder for its sockets; empty when it may be used, else why not,
// naming the folder and its owner. A folder the door creates gets the mode of its setting:
// 0700, or 0750 with the door's group when the group may attach. A folder that is there
// already is used as it is, never given another mode or group, and only when it is a real
// directory (not a link) of the door's user that is private: nobody else may write to it, nor
// anybody outside its group look into it.
std::string PrepareConsoleFolder(const std::string& folder, bool groupAccess);

// Whose door a console folder serves, as a console finds it before it sends anything: the
// user named by the folder's name quorax-<uid>, else the console's own user. The folder is
// trusted when it is a private real directory of that user.
struct ConsoleFolderTrust {
  std::optional<uid_t> doorUser;  // nothing when the folder is not trusted
  bool missing = false;           // no folder there at all
  std::string problem;            // why it is not trusted
};
ConsoleFolderTrust TrustConsoleFolder(const std::string& folder);

// A user as messages name it: "user bbs (uid 1000)", or "uid 1000" for one without a name.
std::string UserText(uid_t user);

}  // namespace quorax
