#pragma once

#include <cstdint>
#include <string>

#include "screen/scrsave.h"
#include "session/session.h"

namespace quorax {

// What a shell or a chat interrupts: the local screen, the cursor position and the pending
// input of the GetInput call it runs inside. Resume puts them back on both screens, so that
// the interrupted call goes on where it was.
class InterruptedInput {
 public:
  explicit InterruptedInput(Door& door);
  void Resume();

 private:
  Door& door_;
  SavedScreen screen_{};
  int16_t cursorRow_;
  int16_t cursorCol_;
  std::string inputLine_;
};

}  // namespace quorax
