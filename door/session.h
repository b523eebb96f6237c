#pragma once

#include <string>

#include "door/records.h"
#include "platform/platform.h"

namespace quorax {

// One call: the caller record, the framework state and the door's identity, on the platform
// that the process or a test chose. Every framework operation takes the session.
struct Door {
  explicit Door(Platform& onPlatform) : platform(onPlatform) {}

  Platform& platform;
  CallerInfo caller;
  DoorState state;
  std::string DoorTitle;
  std::string DoorVersion;
};

}  // namespace quorax
