#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorax {

// The caller's character set as the command line chooses it: asked of the terminal, or given
// by the word UTF8 or CP437.
enum class CharacterSetChoice { kAsk, kUtf8, kCp437 };

// What the door's command line asks for. Options are recognised only as whole blank-separated
// words in any letter case, because Linux paths hold "/" and often "LOCAL" (/usr/local).
struct CommandLineOptions {
  std::string configurationPath;  // the first word unless it is an option; case kept
  bool local = false;             // the word LOCAL
  bool driverMode = false;        // the word /FD
  int16_t irq = 0;
  CharacterSetChoice characterSet = CharacterSetChoice::kAsk;  // the last of UTF8 and CP437
};

// Reads the options out of a command line; `irqVariable` is the value of the environment
// variable IRQ, which a word holding %IRQ% stands for.
CommandLineOptions ParseCommandLine(std::string_view commandLine, std::string_view irqVariable);

// True when the command line holds the word LOCAL: a local test run.
bool HasLocalWord(std::string_view commandLine);

}  // namespace quorax
