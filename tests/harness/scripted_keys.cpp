#include "tests/harness/scripted_keys.h"

namespace quorax::testing {

void ScriptedKeys::Press(std::chrono::milliseconds at, const std::string& key) {
  keys_.push_back({at, key});
}

bool ScriptedKeys::KeyWaiting() {
  return !keys_.empty() && keys_.front().at <= clock_.Now();
}

std::string ScriptedKeys::ReadKey() {
  if (!KeyWaiting()) return {};
  std::string key = keys_.front().key;
  keys_.pop_front();
  return key;
}

std::optional<std::chrono::milliseconds> ScriptedKeys::NextArrival() const {
  if (keys_.empty()) return std::nullopt;
  return keys_.front().at;
}

std::string ExtendedKey(uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

}  // namespace quorax::testing
