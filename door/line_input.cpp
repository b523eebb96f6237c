#include <chrono>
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
  kIdle,      // nothing came
  kBusy,      // a byte or key was handled
  kFinished,  // the entry is complete
  kEnded,     // the sysop key step ended the call of GetInput
  kResumed,   // a chat or a shell ran: the entry's time starts again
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
void RefreshStatusLine(Door& door, int32_t& drawnSecond, const LocalTime& now) {
  const int32_t second = now.secondOfDay;
  if (second % 30 != 0) {
    drawnSecond = -1;
  } else if (drawnSecond != second) {
    DrawStatusLine(door, now);
    drawnSecond = second;
  }
}

// What one read of the line brought, edited byte by byte: a paste costs one pass a read, not
// one a byte. The bytes after an Enter stay for the next entry.
PassOutcome TakeCallerBytes(Door& door, InputEntry& entry, int32_t now) {
  if (door.caller.LocalMode != 0) return PassOutcome::kIdle;
  SerialPort& serial = door.platform.serial;
  uint8_t byte = serial.ReadByte();
  if (byte == 0) return PassOutcome::kIdle;
  for (;;) {
    if (EditEntry(door, entry, byte, now) == EditResult::kFinished) return PassOutcome::kFinished;
    if (serial.CarrierLossNoticed() || !serial.InputHeld()) return PassOutcome::kBusy;
    byte = serial.ReadByte();
    if (byte == 0) return PassOutcome::kBusy;
  }
}

// However many characters a pass refused, the caller hears one bell and nothing else; true
// when it rang.
bool RingForRefused(Door& door, InputEntry& entry) {
  if (!std::exchange(entry.refused, false)) return false;
  if (door.caller.LocalMode == 0) door.platform.serial.SendText("\a");
  return true;
}

// A local key is edited like a caller's byte (an extended key's leading 0 edits nothing), then
// handed to the sysop key step, unless the keyboard may be the caller's own.
PassOutcome TakeLocalKey(Door& door, InputEntry& entry, int32_t now) {
  const std::string key = door.platform.console.ReadLocalKey();
  if (key.empty()) return PassOutcome::kIdle;
  const EditResult edit = EditEntry(door, entry, static_cast<uint8_t>(key.front()), now);
  door.state.LastKeyTime = now;
  KeyCodeOf(door, key);
  if (!door.LocalKeysAreCallers) {
    switch (HandleSysopKey(door, door.state.LastKeyCode)) {
      case SysopKeyEffect::kEndsEntry:
        return PassOutcome::kEnded;
      case SysopKeyEffect::kCallerWaited:
        return PassOutcome::kResumed;
      case SysopKeyEffect::kNone:
        break;
    }
  }
  return edit == EditResult::kFinished ? PassOutcome::kFinished : PassOutcome::kBusy;
}

// The hang-up and time monitors and the status line at the moment `now`. A hang-up signal
// still pending is looked for once a pass, here.
void RunMonitors(Door& door, int32_t& statusSecond, const LocalTime& now) {
  TakeCarrierLossNotice(door);
  CheckTimeLimits(door, door.state.LastKeyTime, now);
  RefreshStatusLine(door, statusSecond, now);
}

// The monitors, the line's carrier (whose look is the read that brings the caller's bytes),
// then what that read brought and at most one key from the local keyboard, all at the one
// moment `now` the pass has read from the clock.
PassOutcome RunPass(Door& door, InputEntry& entry, int32_t& statusSecond, const LocalTime& now) {
  RunMonitors(door, statusSecond, now);
  if (door.caller.LocalMode == 0 && door.platform.serial.CarrierLost()) HandleCarrierLoss(door);
  const PassOutcome caller = TakeCallerBytes(door, entry, now.secondOfDay);
  const bool rung = RingForRefused(door, entry);
  if (caller == PassOutcome::kFinished) return caller;
  const PassOutcome local = TakeLocalKey(door, entry, now.secondOfDay);
  if (!rung) RingForRefused(door, entry);
  entry.refused = false;
  return local == PassOutcome::kIdle ? caller : local;
}

bool TimeLimitPassed(int32_t timeLimit, int32_t entryTime, int32_t now) {
  if (timeLimit == 0) return false;
  const int32_t elapsed = SecondsSince(entryTime, now);
  return elapsed > std::llabs(int64_t{timeLimit});
}

void GetInputSteps(Door& door, const InputOptions& options) {
  TakeCarrierLossNotice(door);
  DoorState& state = door.state;
  state.InputLine.clear();
  int32_t entryTime = TimeOfDaySeconds(door.platform.clock);
  state.LastKeyTime = entryTime;
  ShowPrompt(door, options);
  InputEntry entry{.options = options,
                   .startCol = state.CursorCol,
                   .withoutNewline = std::exchange(state.NoInputNewline, int16_t{0}) == 1};
  int32_t statusSecond = -1;
  bool inputHandled = false;
  for (;;) {
    const LocalTime now = door.platform.clock.Snapshot();
    // Right after input was handled the monitors look at once at what it changed (a sysop's
    // key may have taken the last minute); the line and the keyboard wait for the wait to
    // show more, so that no read is made only to find them empty.
    PassOutcome outcome = PassOutcome::kIdle;
    if (inputHandled) {
      RunMonitors(door, statusSecond, now);
    } else {
      outcome = RunPass(door, entry, statusSecond, now);
    }
    // The sysop sees the pass's work at once, after the caller's echo has gone: a draw at most
    // once a pass, however much one read brought.
    door.platform.console.ShowChanges();
    if (outcome == PassOutcome::kFinished) return FinishEntry(door, entry);
    if (outcome == PassOutcome::kEnded) return;
    // The sysop's chat or shell was no time of the caller's to answer in.
    if (outcome == PassOutcome::kResumed) {
      entryTime = TimeOfDaySeconds(door.platform.clock);
      continue;
    }
    if (TimeLimitPassed(options.timeLimit, entryTime, now.secondOfDay)) {
      state.InputLine = "-1";
      return;
    }
    // Sleep until a byte, a key or the next whole second; the wait ends at once when more
    // input has come meanwhile.
    inputHandled = outcome == PassOutcome::kBusy;
    if (!inputHandled) WaitForActivity(door.platform);
  }
}

}  // namespace

void GetInput(Door& door, const InputOptions& options) {
  RunFrameworkStep(door, [&] { GetInputSteps(door, options); });
}

}  // namespace quorax
