#pragma once

#include <array>
#include <csignal>

namespace quorax {

// The signals whose default action ends the program with a core dump, which the door catches
// to put right what it holds (the terminal's modes, the console socket's file) before it dies.
// SIGINT, SIGQUIT and SIGTERM are not among them (the door ends the call on those), nor
// SIGXFSZ, which the door ignores so that a write past the file-size limit fails.
inline constexpr std::array<int, 8> kCrashSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
                                                  SIGILL,  SIGTRAP, SIGSYS, SIGXCPU};

}  // namespace quorax
