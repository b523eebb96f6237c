#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process/system_log.h"

namespace quorax::testing {

// The system log of a test: every record kept in order, with its facility.
class RecordingLog final : public SystemLog {
 public:
  struct Entry {
    LogFacility facility;
    std::string text;
    bool operator==(const Entry&) const = default;
  };

  void Record(LogFacility facility, std::string_view text) override {
    entries.push_back({facility, std::string(text)});
  }

  // The texts of the records of one facility.
  std::vector<std::string> Texts(LogFacility facility) const {
    std::vector<std::string> texts;
    for (const Entry& entry : entries) {
      if (entry.facility == facility) texts.push_back(entry.text);
    }
    return texts;
  }

  std::vector<Entry> entries;
};

}  // namespace quorax::testing
