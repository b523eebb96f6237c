#pragma once

// The large alias files the benchmarks share, written once per run into the folder bench/run
// names in QUORAX_BENCH_DATA (a folder of the benchmark's own, removed at its end, otherwise).

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

class BigFiles {
 public:
  BigFiles() {
    const char* shared = getenv("QUORAX_BENCH_DATA");
    if (shared != nullptr && *shared != '\0') {
      folder_ = shared;
      return;
    }
    folder_ =
        std::filesystem::temp_directory_path() / ("quorax-bench-data-" + std::to_string(getpid()));
    own_ = true;
    std::filesystem::create_directories(folder_);
  }
  ~BigFiles() {
    if (own_) std::filesystem::remove_all(folder_);
  }
  BigFiles(const BigFiles&) = delete;
  BigFiles& operator=(const BigFiles&) = delete;

  // An alias database of `lines` lines like a busy system's (an alias of up to ten characters,
  // a two-word local part) where only the last line holds `lastAlias`.
  std::filesystem::path SearchedDatabase(int lines, const std::string& lastAlias) const {
    const std::filesystem::path path = folder_ / ("searched-" + std::to_string(lines) + ".db");
    if (std::filesystem::exists(path)) return path;
    std::ofstream file(Partial(path), std::ios::binary);
    for (int i = 0; i < lines - 1; ++i) {
      file << "al" << i << " first" << (i % 977) << ".last" << (i % 131) << "\r\n";
    }
    file << lastAlias << " some.caller\r\n";
    return Complete(file, path);
  }

  // The folder of a system whose alias database has `lines` lines, half outgoing and half
  // incoming aliases, with the user list of the outgoing ones, and its configuration door.cfg.
  // With `problems`, four callers in 22 have problems check names (about one a line in seven,
  // as on a system seen with 135,661 problems in 1,000,000 lines): an alias repeated in another
  // case, and so a user line without its alias; a forbidden alias; a local part that holds a
  // blank, and so a user line whose alias has a problem; a user line whose alias belongs to
  // another caller.
  std::filesystem::path CheckedSystem(int lines, bool problems) const {
    const std::filesystem::path system =
        folder_ / ("system-" + std::to_string(lines) + (problems ? "-problems" : "-clean"));
    if (std::filesystem::exists(system / "door.cfg")) return system;
    std::filesystem::create_directories(system);
    std::ofstream aliases(system / "aliases.db", std::ios::binary);
    std::ofstream users(system / "users.lst", std::ios::binary);
    for (int i = 0; i < lines / 2; ++i) {
      const std::string localPart = "caller" + std::to_string(i) + ".smith";
      const int kind = problems ? i % 22 : -1;
      aliases << (kind == 1 ? "OUT" : "Out") << (kind == 1 ? i - 1 : i) << ' '
              << (kind == 3 ? "caller " + std::to_string(i) : localPart) << "\r\n"
              << (kind == 2 ? "root" : "in" + std::to_string(i)) << ' ' << localPart << "\r\n";
      users << localPart << " Out" << (kind == 4 ? i - 1 : i) << "\r\n";
    }
    std::ofstream(system / "forbidden.lst", std::ios::binary)
        << "root\r\npostmaster\r\nabuse\r\nsysop\r\nwebmaster\r\nhostmaster\r\nmailer-daemon\r\n";
    std::ofstream(system / "door.cfg", std::ios::binary)
        << "DOOR.SYS\r\nBBS\r\nJohn\r\nSysop\r\n"
        << (system / "aliases.db").string() << "\r\n"
        << (system / "users.lst").string() << "\r\n"
        << (system / "forbidden.lst").string() << "\r\n@bbs.example.org\r\n\r\n";
    return system;
  }

 private:
  static std::filesystem::path Partial(const std::filesystem::path& path) {
    return path.string() + ".partial";
  }
  static std::filesystem::path Complete(std::ofstream& file, const std::filesystem::path& path) {
    file.close();
    std::filesystem::rename(Partial(path), path);
    return path;
  }

  std::filesystem::path folder_;
  bool own_ = false;
};

}  // namespace bench
