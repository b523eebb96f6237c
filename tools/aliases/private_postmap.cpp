#include "tools/aliases/private_postmap.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/process/failure.h"

namespace quorax {

namespace {

// A folder of this user's own (mode 0700) inside `folder`, removed with everything in it when
// the object goes; an empty path when none could be made.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& folder) {
    std::string pattern = folder + "/.quorax-postmap-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    } else {
      error_ = errno;
    }
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Why it could not be made.
  int Error() const { return error_; }

 private:
  std::string path_;
  int error_ = 0;
};

std::string Failed(const std::string& what, int error) {
  return what + ": " + SystemErrorText(error);
}

}  // namespace

PostmapEnd PostmapInPrivateFolder(const std::string& folder, const std::string& table,
                                  std::string_view typeName, std::string_view suffix) {
  const PrivateFolder scratch(folder);
  if (scratch.Path().empty()) return {{}, Failed("a private folder in " + folder, scratch.Error())};
  // postmap writes the database beside the table it reads: a second name for the table in
  // the private folder puts it there.
  const std::string copy = scratch.Path() + "/" + std::filesystem::path(table).filename().string();
  if (::link(table.c_str(), copy.c_str()) != 0) {
    const int error = errno;
    return {{}, Failed(copy, error)};
  }
  PostmapEnd end{RunProgram({"postmap", std::string(typeName) + ":" + copy}), {}};
  if (end.postmap.startError != 0 || end.postmap.exitStatus != 0) return end;
  const std::string built = copy + std::string(suffix);
  const std::string placed = table + std::string(suffix);
  if (std::rename(built.c_str(), placed.c_str()) != 0) {
    const int error = errno;
    end.problem = Failed(placed, error);
  }
  return end;
}

}  // namespace quorax
