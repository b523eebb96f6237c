#include "alias/service_settings.h"

#include <array>
#include <utility>
#include <vector>

#include "dropfile/text_file.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

// Lines counted from 1. Lines 1, 3 and 4 belong to the framework; line 9 is read past.
constexpr std::size_t kBbsNameLine = 2;
const std::array<std::pair<std::size_t, std::string ServiceSettings::*>, 4> kSettingLines{{
    {5, &ServiceSettings::AliasDatabasePath},
    {6, &ServiceSettings::UserListPath},
    {7, &ServiceSettings::ForbiddenListPath},
    {8, &ServiceSettings::AddressSuffix},
}};

}  // namespace

ServiceConfiguration ReadServiceConfiguration(const std::string& path) {
  const std::vector<std::string> lines = ReadPresentTextLines(path, kConfigurationLines);
  if (lines.size() < kConfigurationLines) {
    throw Failure{failure_code::kInputPastEnd, 0, path,
                  "fewer than " + std::to_string(kConfigurationLines) + " lines"};
  }
  ServiceConfiguration configuration;
  configuration.BbsName = lines[kBbsNameLine - 1];
  for (const auto& [line, field] : kSettingLines) configuration.settings.*field = lines[line - 1];
  return configuration;
}

}  // namespace quorax
