#include "door/sysop_keys.h"

namespace quorax {

namespace {

constexpr int16_t kEscape = 27;

}  // namespace

bool HandleSysopKey(Door& door, int16_t keyCode) {
  if (keyCode == kEscape && door.state.ChatActive == 1) {
    door.state.InputLine = "\x1b";
    return true;
  }
  return false;
}

}  // namespace quorax
