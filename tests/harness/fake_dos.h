#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/process/clock.h"

namespace quorax::testing {

// DOS services of a test: a chosen version, environment and command line; shells recorded.
class FakeDos final : public DosServices {
 public:
  DosVersionNumber version{5, 0};
  std::map<std::string, std::string, std::less<>> environment;
  std::string commandLine;
  std::vector<std::string> shellCommands;
  // What happens while a shell runs: time passing, the caller typing.
  std::function<void()> whileShellRuns;
  int shellStatus = 0;
  bool hangupSignalsInstalled = false;
  bool hangupSignalled = false;
  bool sysopViewOpened = false;
  bool sysopViewLineIsStandardIo = false;
  std::optional<SysopViewOffer> sysopViewOffer;
  std::string sysopViewProblem;
  std::string sysopViewOfferProblem;

  DosVersionNumber DosVersion() const override { return version; }
  std::string EnvironmentValue(std::string_view name) const override;
  std::string CommandLine() const override { return commandLine; }
  bool FileExists(const std::string& path) const override;
  int RunShell(const std::string& command) override;
  void InstallHangupSignals() override { hangupSignalsInstalled = true; }
  bool HangupSignalled() const override;
  // A hang-up signal that arrives at the simulated moment `at` of `clock`.
  void SignalHangupAt(const Clock& clock, std::chrono::milliseconds at);
  void OpenSysopView(LocalConsole&, bool lineIsStandardIo) override {
    sysopViewOpened = true;
    sysopViewLineIsStandardIo = lineIsStandardIo;
  }
  // The console's rows as the view last showed them, and the text written after it closed.
  void CloseSysopView(LocalConsole& console, std::string_view text) override;
  std::optional<std::vector<std::string>> rowsWhenViewClosed;
  std::string writtenAfterView;
  void OfferSysopView(LocalConsole&, const SysopViewOffer& offer) override {
    sysopViewOffer = offer;
  }
  std::string SysopViewProblem() const override { return sysopViewProblem; }
  std::string SysopViewOfferProblem() const override { return sysopViewOfferProblem; }

 private:
  const Clock* hangupClock_ = nullptr;
  std::optional<std::chrono::milliseconds> hangupAt_;
};

}  // namespace quorax::testing
