#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/files.h"
#include "terminal/console_messages.h"

namespace quorax {

// A pseudo-terminal the door opens for itself, on which the sysop's view runs while no
// terminal of the door's own shows it: the view draws on the slave, the door relays what
// arrives at the master to an attached console and writes the console's keys into the master.
// Neither end is the door's controlling terminal; both are closed on exec.
class ViewPty {
 public:
  // Nothing when the system has no pseudo-terminal to give.
  static std::unique_ptr<ViewPty> Open();
  ViewPty(const ViewPty&) = delete;
  ViewPty& operator=(const ViewPty&) = delete;

  int Master() const { return master_.get(); }
  int Slave() const { return slave_.get(); }

  void Resize(const WindowSize& size) const;
  // Moves what the view has drawn into `into`, at most `room` bytes, without waiting.
  void TakeDrawn(std::string& into, std::size_t room) const;
  // Hands keys to the view's side as far as the terminal's input queue has room; the rest
  // is dropped (the master never blocks).
  void TypeKeys(std::string_view keys) const;
  // Forgets keys the view has not read yet, and output nobody took.
  void Flush() const;

 private:
  ViewPty(FileDescriptor master, FileDescriptor slave)
      : master_(std::move(master)), slave_(std::move(slave)) {}

  FileDescriptor master_;
  FileDescriptor slave_;
};

}  // namespace quorax
