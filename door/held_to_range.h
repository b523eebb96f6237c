#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quorax {

// The sysop's changes go on without limit, held at the end of their field's range.
template <typename Field>
Field HeldToRange(int64_t value) {
  return static_cast<Field>(std::clamp<int64_t>(value, std::numeric_limits<Field>::min(),
                                                std::numeric_limits<Field>::max()));
}

}  // namespace quorax
