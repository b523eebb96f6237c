#pragma once

// A PostgreSQL server of its own for a test or a benchmark, started by scripts/pgsql-server.sh
// (its path given) in a scratch folder, on a socket there; it can be shut down and started
// again, and is stopped and removed with the object.

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

namespace quorax::testing {

class ThrowawayServer {
 public:
  // `record` is the file the script keeps the server's folder in.
  ThrowawayServer(std::string script, std::string record)
      : script_(std::move(script)), record_(std::move(record)) {
    started_ = Script("start");
    if (started_) std::ifstream(record_) >> folder_;
  }
  ~ThrowawayServer() {
    if (started_) Script("stop");
  }
  ThrowawayServer(const ThrowawayServer&) = delete;
  ThrowawayServer& operator=(const ThrowawayServer&) = delete;

  bool Started() const { return started_ && !folder_.empty(); }
  const std::string& Folder() const { return folder_; }
  // The URI of the server's database postgres, as its superuser quorax.
  std::string Uri() const { return "postgresql:///postgres?host=" + folder_ + "&user=quorax"; }
  // Shuts the server down as a sysop would, its sessions ended; true when it went.
  bool Halt() const { return Script("halt"); }
  bool Resume() const { return Script("resume"); }

 private:
  bool Script(const std::string& action) const {
    return std::system(
               ("bash " + script_ + " " + action + " " + record_ + " >/dev/null 2>&1").c_str()) ==
           0;
  }

  std::string script_;
  std::string record_;
  std::string folder_;
  bool started_ = false;
};

}  // namespace quorax::testing
