#pragma once

#include <cstdint>
#include <string>

namespace quorax {

// What the door's command line asks for, read once at start-up. Options are recognised only
// as whole blank-separated words in any letter case, because Linux paths hold "/" and often
// "LOCAL" (/usr/local).
struct CommandLineOptions {
  std::string configurationPath;  // the first word unless it is an option; case kept
  bool local = false;             // the word LOCAL
  bool driverMode = false;        // the word /FD
  int16_t irq = 0;
};

}  // namespace quorax
