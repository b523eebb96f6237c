#pragma once

#include <functional>

#include "terminal/console_messages.h"

namespace quorax {

// What the door tells the platform when it offers the sysop's view to consoles that attach:
// its node, and the call as the consoles' listing shows it.
struct SysopViewOffer {
  int node = 0;
  std::function<CallSummary()> summary;
};

}  // namespace quorax
