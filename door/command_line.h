#pragma once

#include <string_view>

#include "session/command_line_options.h"

namespace quorax {

// Reads the options out of a command line; `irqVariable` is the value of the environment
// variable IRQ, which a word holding %IRQ% stands for.
CommandLineOptions ParseCommandLine(std::string_view commandLine, std::string_view irqVariable);

}  // namespace quorax
