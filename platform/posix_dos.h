#pragma once

#include <memory>
#include <string>

#include "platform/console_terminal.h"
#include "platform/dos_services.h"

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
  // door's standard input and output; its exit status, 128 + n when signal n ended it, -1 when
  // it could not be started.
  int RunShell(const std::string& command) override;
  void InstallHangupSignals() override;
  bool HangupSignalled() const override;
  // The curses view on the door's own terminal (see MakeSysopTerminal); opened once, a later
  // call shows the same view on the console given.
  void OpenSysopView(LocalConsole& console, bool lineIsStandardIo) override;
  void CloseSysopView(LocalConsole& console, std::string_view text) override;
  std::string SysopViewProblem() const override { return sysopViewProblem_; }

 private:
  std::string commandLine_;
  std::unique_ptr<ConsoleTerminal> sysopTerminal_;
  std::string sysopViewProblem_;
};

}  // namespace quorax
