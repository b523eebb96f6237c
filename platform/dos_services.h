#pragma once

#include <string>
#include <string_view>

#include "platform/view/sysop_view_offer.h"

namespace quorax {

class LocalConsole;

struct DosVersionNumber {
  int major = 0;
  int minor = 0;
};

// The operating-system services the door asks for by name.
class DosServices {
 public:
  virtual ~DosServices() = default;

  // The version the door checks at start; Linux reports 5.0. A major version 0 counts as 1.
  virtual DosVersionNumber DosVersion() const = 0;
  // The variable's value, empty when unset.
  virtual std::string EnvironmentValue(std::string_view name) const = 0;
  // The door's arguments joined by blanks, leading blanks removed. The letter case is kept:
  // option tests run on an upper-cased copy, paths are opened as written.
  virtual std::string CommandLine() const = 0;
  // True when the file opens for reading (after the case-insensitive look-up of its name).
  virtual bool FileExists(const std::string& path) const = 0;
  // Runs a command through the shell, or an interactive shell for an empty one; its exit status.
  virtual int RunShell(const std::string& command) = 0;

  // Start-up's late choices, made once the command line is read.
  // Makes SIGHUP, SIGTERM, SIGINT and SIGQUIT end the call as a carrier loss; their handlers
  // only set a flag.
  virtual void InstallHangupSignals() = 0;
  // True once one of them has arrived.
  virtual bool HangupSignalled() const = 0;
  // Shows the local console on the sysop's own terminal when there is one that can place text
  // and is not the caller's line (standard input and output in driver mode); headless else.
  virtual void OpenSysopView(LocalConsole& console, bool lineIsStandardIo) = 0;
  // Ends the sysop's view for good, the console headless from then on, and writes `text` on
  // standard output below it, where it stays after the program: the last lines of a local
  // run, whose standard output is the sysop's own screen.
  virtual void CloseSysopView(LocalConsole& console, std::string_view text) = 0;
  // Once the call's node is known: when the view has no terminal of its own, keeps it where a
  // sysop's console can attach to it; nothing otherwise.
  virtual void OfferSysopView(LocalConsole& console, const SysopViewOffer& offer) = 0;
  // Why the sysop's view stayed headless although the line is not standard input and output
  // (no terminal, TERM unset or unknown); empty when the view is open or was not asked for.
  virtual std::string SysopViewProblem() const { return {}; }
  // Why the view was not offered although it has no terminal of its own: its folder is not the
  // door's own (another user's, open to others, a link); empty otherwise.
  virtual std::string SysopViewOfferProblem() const { return {}; }
};

}  // namespace quorax
