#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// The master of a new pseudo-terminal pair, the caller's end of a door's line, with the path
// of its slave in `slavePath`; -1 when the machine has none.
inline int OpenPseudoTerminal(std::string& slavePath) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  char slave[256];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, slave, sizeof slave) != 0) {
    if (master >= 0) close(master);
    return -1;
  }
  slavePath = slave;
  return master;
}

// The master of a new pseudo-terminal pair, with COM5 naming its slave, so the door's line can
// be opened on it as on a serial device; -1 when the machine has none.
inline int OpenCallerEnd() {
  std::string slave;
  const int master = OpenPseudoTerminal(slave);
  if (master >= 0) setenv("COM5", slave.c_str(), 1);
  return master;
}
