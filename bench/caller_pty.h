#pragma once

#include <fcntl.h>
#include <stdlib.h>

// The master of a new pseudo-terminal pair, with COM5 naming its slave, so the door's line can
// be opened on it as on a serial device; -1 when the machine has none.
inline int OpenCallerEnd() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  char slave[256];
  if (ptsname_r(master, slave, sizeof slave) != 0) return -1;
  setenv("COM5", slave, 1);
  return master;
}
