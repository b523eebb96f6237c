#include "platform/process/system_log.h"

namespace quorax {

namespace {

class Discarding final : public SystemLog {
 public:
  void Record(LogFacility, std::string_view) override {}
};

}  // namespace

SystemLog& DiscardingSystemLog() {
  static Discarding log;
  return log;
}

}  // namespace quorax
