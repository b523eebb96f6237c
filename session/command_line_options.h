#pragma once

#include <cstdint>
#include <string>

namespace quorax {

// The caller's character set as the command line chooses it: asked of the terminal, or given
// by the word UTF8 or CP437.
enum class CharacterSetChoice { kAsk, kUtf8, kCp437 };

// What the door's command line asks for, read once at start-up. Options are recognised only
// as whole blank-separated words in any letter case, because Linux paths hold "/" and often
// "LOCAL" (/usr/local).
struct CommandLineOptions {
  std::string configurationPath;  // the first word unless it is an option; case kept
  bool local = false;             // the word LOCAL
  bool driverMode = false;        // the word /FD
  int16_t irq = 0;
  CharacterSetChoice characterSet = CharacterSetChoice::kAsk;  // the last of UTF8 and CP437
};

}  // namespace quorax
