// quorax-console: the sysop's console for a door without a terminal of its own (see
// console_command.h).
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/console/console_command.h"

int main(int argc, char** argv) {
  // A door that ends while the console writes to it must not end the console with the
  // terminal still in raw mode.
  ::signal(SIGPIPE, SIG_IGN);
  return quorax::RunConsoleCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
}
