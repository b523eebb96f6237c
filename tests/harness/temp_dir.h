#pragma once

#include <filesystem>
#include <string>

namespace quorax::testing {

// A fresh directory that is the working directory for the object's lifetime.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file (bytes as given) below the directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The bytes of a file below the directory; empty when it is missing.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace quorax::testing
