#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/files.h"
#include "terminal/console_messages.h"

namespace quorax {

// The terminal the sysop's view runs on while no terminal of the door's own shows it. Keys
// from an attached console are written into a pseudo-terminal's master and read at its slave;
// the view draws into a file in memory, which takes any amount at once, so a drawing never
// waits for a console to read it. The shell runs on the slave, and its output arrives at the
// master. Neither end is the door's controlling terminal; everything is closed on exec.
class ViewPty {
 public:
  // Nothing when the system has no pseudo-terminal or memory file to give.
  static std::unique_ptr<ViewPty> Open();
  ViewPty(const ViewPty&) = delete;
  ViewPty& operator=(const ViewPty&) = delete;

  int Master() const { return master_.get(); }
  int Slave() const { return slave_.get(); }
  // Where the view draws.
  int Drawing() const { return drawing_.get(); }

  void Resize(const WindowSize& size) const;
  // Moves everything the view has drawn since the last call into `into`.
  void TakeDrawing(std::string& into) const;
  // Moves what the shell has written into `into`, at most `room` bytes, without waiting.
  void TakeShellOutput(std::string& into, std::size_t room) const;
  // Hands keys to the view's side as far as the terminal's input queue has room; the rest
  // is dropped (the master never blocks).
  void TypeKeys(std::string_view keys) const;
  // Forgets keys not read yet, and output and drawing nobody took.
  void Flush() const;
  // The slave's line discipline for a shell (as a new terminal has it) and for the view (raw
  // bytes, no echo).
  void EnterShellMode() const;
  void EnterViewMode() const;

 private:
  ViewPty(FileDescriptor master, FileDescriptor slave, FileDescriptor drawing,
          const termios& shellMode);

  FileDescriptor master_;
  FileDescriptor slave_;
  FileDescriptor drawing_;
  // How much of the drawing file has been taken.
  mutable off_t drawingTaken_ = 0;
  termios shellMode_;
};

}  // namespace quorax
