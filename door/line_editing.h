#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/line_input.h"
#include "session/session.h"

namespace quorax {

// The working state of one GetInput call. A chat runs GetInput inside GetInput, so every call
// has its own.
struct InputEntry {
  const InputOptions& options;
  int16_t startCol;                      // the column where the entry begins, after the prompt
  std::vector<std::string> wrapLines{};  // lines finished by word wrap, each ending in its blank
  std::size_t wrappedLength = 0;         // their characters together
  // NoInputNewline as it stood when the call began: the call takes the flag for itself, so a
  // chat started inside PressEnter's entry still moves to a new line after each of its lines.
  bool withoutNewline = false;
};

enum class EditResult { kGoOn, kFinished };

// Applies one character typed on either side: backspace (BS or DEL), Enter, or a printable
// character; other control characters and codes 128-255 are ignored. kFinished when the entry
// is complete (Enter, or the length limit reached with autoEnter 1). A typed character sets
// LastKeyTime to `now`, the second of the day of the input loop's pass.
EditResult EditEntry(Door& door, InputEntry& entry, uint8_t character, int32_t now);

// The normal end: a new line unless the entry was asked for none, and the wrapped lines
// joined in front of InputLine.
void FinishEntry(Door& door, const InputEntry& entry);

}  // namespace quorax
