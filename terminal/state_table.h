#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorax {

// One row of a byte parser's state table: in `state`, a byte from `first` to `last` does
// `action` and moves the parser to `next`.
template <typename State, typename Action>
struct ByteTransition {
  State state;
  uint8_t first;
  uint8_t last;
  Action action;
  State next;
};

// The first row of `table` whose state and byte range match. Each state's rows end with one
// that takes every byte, so some row always matches; the table's last row stands in otherwise.
template <typename State, typename Action, std::size_t kRows>
const ByteTransition<State, Action>& TransitionFor(
    const std::array<ByteTransition<State, Action>, kRows>& table, State state, uint8_t byte) {
  for (const ByteTransition<State, Action>& row : table) {
    if (row.state == state && byte >= row.first && byte <= row.last) return row;
  }
  return table.back();
}

}  // namespace quorax
