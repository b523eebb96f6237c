#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace quorax {

// Where the door offers the sysop's view: one Unix-domain socket per node, named node<N>, in
// a folder of the door's user, $QUORAX_CONSOLE_DIR or else /tmp/quorax-<uid>.
std::string ConsoleFolder();
std::string ConsoleSocketPath(const std::string& folder, int node);
// The node of a socket's file name (node7 gives 7); nothing for another name.
std::optional<int> NodeOfConsoleSocketName(std::string_view name);

// True when the peer of a connected socket runs as the door's user, or, when the group may
// attach, in the door's group (its primary group or a supplementary one).
bool PeerMayAttach(int descriptor, bool groupAccess);
// The user the peer of a connected socket runs as (for a door's socket, the user that made it
// listen); nothing when the system does not tell.
std::optional<uid_t> PeerUser(int descriptor);

// The listening socket of a node. It replaces a socket of the door's user that nobody answers
// (left by a door that was killed) and leaves alone one that answers (a door still running on
// the node) or another user's. The socket's file goes with the object, and also when a crash
// signal ends the door.
class ConsoleListener {
 public:
  // Nothing when the path is taken by a live door, another user's socket or something other
  // than a socket, or when no socket can be made there.
  static std::unique_ptr<ConsoleListener> Open(const std::string& path, bool groupAccess);
  ~ConsoleListener();
  ConsoleListener(const ConsoleListener&) = delete;
  ConsoleListener& operator=(const ConsoleListener&) = delete;

  int Descriptor() const { return descriptor_.get(); }
  const std::string& Path() const { return path_; }
  // The next waiting connection, non-blocking and closed on exec; -1 when none waits.
  int Accept() const;

 private:
  ConsoleListener(FileDescriptor descriptor, std::string path, ino_t inode);

  FileDescriptor descriptor_;
  std::string path_;
  ino_t inode_;
};

// A console's connection to the socket at `path`, closed on exec; -1 with errno set when it
// cannot be made (ECONNREFUSED: nobody answers; ENOENT: no socket there).
int ConnectConsoleSocket(const std::string& path, bool nonBlocking = false);

}  // namespace quorax
