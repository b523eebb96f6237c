#include "door/caller_time.h"

#include "door/held_to_range.h"
#include "screen/status_line.h"

namespace quorax {

void AdjustCallerTime(Door& door, int minutes) {
  door.state.TimeAdjust = HeldToRange<int16_t>(int64_t{door.state.TimeAdjust} - minutes);
  DrawStatusLine(door);
}

}  // namespace quorax
