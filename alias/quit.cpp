#include "alias/quit.h"

#include "door/door_exit.h"
#include "screen/screen_control.h"

namespace quorax {

void Quit(Door& door) {
  ClearScreen(door, 0);
  CloseDoor(door, "N");
}

}  // namespace quorax
