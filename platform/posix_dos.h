#pragma once

#include <memory>
#include <string>

#include "platform/dos_services.h"
#include "platform/view/attachable_view.h"
#include "platform/view/console_terminal.h"

namespace quorax {

// The DOS services on Linux: the process's arguments and environment, files through the
// case-insensitive name look-up, commands through the user's shell, and the sysop's view,
// which lives as long as this object.
class PosixDos final : public DosServices {
 public:
  PosixDos(int argc, const char* const* argv);

  DosVersionNumber DosVersion() const override { return {5, 0}; }
  std::string EnvironmentValue(std::string_view name) const override;
  std::string CommandLine() const override { return commandLine_; }
  bool FileExists(const std::string& path) const override;
  // Runs `$SHELL -c command` (else /bin/sh), or the shell alone for an empty command, on the
  // door's standard input and output, or on the attached console's terminal when the view is
  // an attachable one (never on the caller's line: -1 when no console is attached); its exit
  // status, 128 + n when signal n ended it, -1 when it could not be started.
  int RunShell(const std::string& command) override;
  void InstallHangupSignals() override;
  bool HangupSignalled() const override;
  // The curses view on the door's own terminal (see MakeSysopTerminal); opened once, a later
  // call shows the same view on the console given.
  void OpenSysopView(LocalConsole& console, bool lineIsStandardIo) override;
  void CloseSysopView(LocalConsole& console, std::string_view text) override;
  // Without a terminal of the door's own, the view waits on the node's console socket (see
  // AttachableView), for the door's user alone or, when QUORAX_CONSOLE_GROUP is 1, yes or on,
  // also for its group. Where the socket's folder is not the door's own, or a door still
  // running holds the node's socket, the console stays headless.
  void OfferSysopView(LocalConsole& console, const SysopViewOffer& offer) override;
  std::string SysopViewProblem() const override { return sysopViewProblem_; }
  std::string SysopViewOfferProblem() const override { return sysopViewOfferProblem_; }

 private:
  std::string commandLine_;
  std::unique_ptr<ConsoleTerminal> sysopTerminal_;
  // The view of sysopTerminal_ when it is an attachable one, where the sysop's shell runs.
  AttachableView* attachableView_ = nullptr;
  std::string sysopViewProblem_;
  std::string sysopViewOfferProblem_;
};

}  // namespace quorax
