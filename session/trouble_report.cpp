#include "session/trouble_report.h"

namespace quorax {

std::string WithNode(const Door& door, std::string_view text) {
  const int16_t node = door.caller.NodeNumber;
  if (node < 1) return std::string(text);
  return "node " + std::to_string(node) + ": " + std::string(text);
}

void ReportTrouble(Door& door, std::string_view text) {
  const std::string line = WithNode(door, text);
  door.platform.log.Record(LogFacility::kDoor, line);
  door.TroubleLines.push_back(line);
}

}  // namespace quorax
