#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "alias/quorax.h"
#include "terminal/screen_buffer.h"
#include "tests/door/bbs_call.h"

namespace quorax::testing {

using namespace std::chrono_literals;

// A whole call of the door on a DOOR.SYS system: JOHN SMITH (john.smith) on an ANSI CP437
// terminal that answers the detection and the UTF-8 probe at once (the probe character took
// two columns) and presses Enter at the title screen, two seconds
// before 10:01, so that every call uses one minute. The nine-line
// configuration names empty alias files and a forbidden list in the working directory.
struct AliasSystem {
  explicit AliasSystem(const TempDir& directory) {
    directory.Write("quorax.cfg", CrLfText(ConfigurationLines()));
    directory.Write("aliases.db", "");
    directory.Write("users.lst", "");
    directory.Write("forbidden.lst", CrLfText({"root", "postmaster", "sysop"}));
  }

  static std::vector<std::string> ConfigurationLines() {
    return {"DOOR.SYS",      "Springfield BBS",  "Jane", "Sysop", "aliases.db", "users.lst",
            "forbidden.lst", "@bbs.example.org", ""};
  }
};

// What a caller reads when the time for an answer ran out, before the door ends.
inline constexpr std::string_view kTimeRanOut = "[ Your time to answer has run out. Goodbye ! ]";

struct AliasCall : BbsCall {
  // The caller's first keystroke after the title screen can arrive from this moment on.
  static constexpr std::chrono::milliseconds kDialogueStart = 4s;

  AliasCall() : BbsCall({.second = 58}) {
    line.Arrive(500ms, "\x1b[1;1R");
    line.Arrive(2s, "\x1b[1;3R");
    line.Arrive(3s, "\r");
  }

  // A caller whose terminal is UTF-8: the probe character took one column.
  struct Utf8Terminal {};
  explicit AliasCall(Utf8Terminal) : BbsCall({.second = 58}) {
    line.Arrive(500ms, "\x1b[1;1R");
    line.Arrive(2s, "\x1b[1;2R");
    line.Arrive(3s, "\r");
  }

  // A local run: the sysop at the keyboard, nothing on the line.
  struct Local {};
  explicit AliasCall(Local) : BbsCall({.second = 58}) { dos.commandLine = "quorax.cfg LOCAL"; }

  // The caller types `bytes` at `at` after the dialogue starts.
  void Types(std::chrono::milliseconds at, const std::string& bytes) {
    line.Arrive(kDialogueStart + at, bytes);
  }

  // Runs the whole call; the exit code.
  int Run() {
    return ExitCodeOf([&] { RunDoor(door); });
  }

  std::string Sent() const { return line.Sent(); }

  // The caller's screen just before each clear, and at the end: one page per screen shown.
  std::vector<ScreenBuffer> CallerPages() const {
    std::vector<ScreenBuffer> pages;
    const std::string& sent = line.Sent();
    std::size_t from = 0;
    for (std::size_t clear = sent.find("\x1b[2J"); clear != std::string::npos;
         clear = sent.find("\x1b[2J", from)) {
      pages.push_back(RenderCallerScreen(std::string_view(sent).substr(from, clear - from)));
      from = clear + 4;
    }
    pages.push_back(RenderCallerScreen(std::string_view(sent).substr(from)));
    return pages;
  }

  // The rows of the first page whose rows hold `text`; empty when none does.
  std::vector<std::string> PageWith(std::string_view text) const {
    for (const ScreenBuffer& page : CallerPages()) {
      const std::vector<std::string> rows = ScreenRows(page);
      for (const std::string& row : rows) {
        if (row.find(text) != std::string::npos) return rows;
      }
    }
    return {};
  }

  // How often the caller was sent `text`.
  int TimesSent(std::string_view text) const {
    int count = 0;
    for (std::size_t at = Sent().find(text); at != std::string::npos;
         at = Sent().find(text, at + text.size())) {
      ++count;
    }
    return count;
  }

  AliasSystem system{directory};

  std::vector<std::string> Aliases() const { return CrLfLines(directory.Read("aliases.db")); }
  std::vector<std::string> Users() const { return CrLfLines(directory.Read("users.lst")); }
};

// `text` centred on an 80-column row, as WriteText centres it.
inline std::string Centred(std::string_view text) {
  const std::size_t room = 80 - text.size();
  const std::size_t col = room > 1 ? room / 2 : 1;
  std::string row = std::string(col - 1, ' ') + std::string(text);
  return row;
}

}  // namespace quorax::testing
