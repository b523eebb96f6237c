#include <cstdlib>
#include <string>
#include <utility>

#include "door/call_monitors.h"
#include "door/line_editing.h"
#include "door/sysop_keys.h"
#include "door/terminal_prompts.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/failure_boundary.h"
#include "screen/status_line.h"

namespace quorax {

namespace {

// What one pass of the input loop did.
enum class PassOutcome {
  kIdle,      // nothing came: wait for the next byte, key or second
  kBusy,      // a byte or key was handled: look again at once
  kFinished,  // the entry is complete
  kEnded,     // the sysop key step ended the call of GetInput
};

void ShowPrompt(Door& door, const InputOptions& options) {
  WriteText(door, options.prompt,
            {.fg = options.promptColor,
             .bg = options.promptBackground,
             .row = options.promptRow,
             .col = options.promptCol,
             .codes = true});
}

// Redraws the status line once in every second of the clock that is a multiple of 30.
void RefreshStatusLine(Door& door, int32_t& drawnSecond) {
  const int32_t now = TimeOfDaySeconds(door.platform.clock);
  if (now % 30 != 0) {
    drawnSecond = -1;
  } else if (drawnSecond != now) {
    DrawStatusLine(door);
    drawnSecond = now;
  }
}

PassOutcome TakeCallerByte(Door& door, InputEntry& entry) {
  if (door.caller.LocalMode != 0) return PassOutcome::kIdle;
  const uint8_t byte = door.platform.serial.ReadByte();
  if (byte == 0) return PassOutcome::kIdle;
  return EditEntry(door, entry, byte) == EditResult::kFinished ? PassOutcome::kFinished
                                                               : PassOutcome::kBusy;
}

// A local key is edited like a caller's byte (an extended key's leading 0 edits nothing), then
// handed to the sysop key step.
PassOutcome TakeLocalKey(Door& door, InputEntry& entry) {
  const std::string key = door.platform.console.ReadLocalKey();
  if (key.empty()) return PassOutcome::kIdle;
  const EditResult edit = EditEntry(door, entry, static_cast<uint8_t>(key.front()));
  door.state.LastKeyTime = TimeOfDaySeconds(door.platform.clock);
  KeyCodeOf(door, key);
  if (HandleSysopKey(door, door.state.LastKeyCode)) return PassOutcome::kEnded;
  return edit == EditResult::kFinished ? PassOutcome::kFinished : PassOutcome::kBusy;
}

// The monitors, then at most one byte from the caller and one key from the local keyboard.
PassOutcome RunPass(Door& door, InputEntry& entry, int32_t& statusSecond) {
  TakeCarrierLossNotice(door);
  CheckTimeLimits(door, door.state.LastKeyTime);
  RefreshStatusLine(door, statusSecond);
  if (CallerGone(door)) HandleCarrierLoss(door);
  const PassOutcome caller = TakeCallerByte(door, entry);
  if (caller == PassOutcome::kFinished) return caller;
  const PassOutcome local = TakeLocalKey(door, entry);
  return local == PassOutcome::kIdle ? caller : local;
}

bool TimeLimitPassed(const Door& door, int32_t timeLimit, int32_t entryTime) {
  if (timeLimit == 0) return false;
  const int32_t elapsed = SecondsSince(entryTime, TimeOfDaySeconds(door.platform.clock));
  return elapsed > std::llabs(int64_t{timeLimit});
}

void GetInputSteps(Door& door, const InputOptions& options) {
  TakeCarrierLossNotice(door);
  DoorState& state = door.state;
  state.InputLine.clear();
  const int32_t entryTime = TimeOfDaySeconds(door.platform.clock);
  state.LastKeyTime = entryTime;
  ShowPrompt(door, options);
  InputEntry entry{.options = options,
                   .startCol = state.CursorCol,
                   .withoutNewline = std::exchange(state.NoInputNewline, int16_t{0}) == 1};
  int32_t statusSecond = -1;
  for (;;) {
    const PassOutcome outcome = RunPass(door, entry, statusSecond);
    if (outcome == PassOutcome::kFinished) return FinishEntry(door, entry);
    if (outcome == PassOutcome::kEnded) return;
    if (TimeLimitPassed(door, options.timeLimit, entryTime)) {
      state.InputLine = "-1";
      return;
    }
    // Nothing to do: sleep until a byte, a key or the next whole second.
    if (outcome == PassOutcome::kIdle) WaitForActivity(door.platform);
  }
}

}  // namespace

void GetInput(Door& door, const InputOptions& options) {
  RunFrameworkStep(door, [&] { GetInputSteps(door, options); });
}

}  // namespace quorax
