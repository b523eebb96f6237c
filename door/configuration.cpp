#include "door/configuration.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "dropfile/text_file.h"
#include "platform/process/failure.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr std::size_t kRequiredLines = 4;
// Lines 5 and 6 give the port and node of a GTUSER.BBS call.
constexpr std::size_t kLinesRead = 6;

constexpr std::array<EnvironmentToken, 4> kEnvironmentTokens{{
    {"%PCBDRIVE%", "PCBDRIVE"},
    {"%PCBDIR%", "PCBDIR"},
    {"%PCBNODE%", "PCBNODE"},
    {"%WCNODEID%", "WCNODEID"},
}};

std::optional<std::string> PresentLine(const std::vector<std::string>& lines, std::size_t index) {
  if (index >= lines.size()) return std::nullopt;
  return lines[index];
}

}  // namespace

std::vector<EnvironmentToken> EnvironmentTokensIn(std::string_view path) {
  std::vector<EnvironmentToken> tokens;
  const std::string upper = UpperCase(path);
  for (const EnvironmentToken& entry : kEnvironmentTokens) {
    if (upper.find(entry.token) != std::string::npos) tokens.push_back(entry);
  }
  return tokens;
}

std::string ExpandEnvironmentTokens(std::string path, const DosServices& dos) {
  for (const EnvironmentToken& entry : kEnvironmentTokens) {
    const std::size_t at = UpperCase(path).find(entry.token);
    if (at != std::string::npos) {
      path.replace(at, entry.token.size(), dos.EnvironmentValue(entry.variable));
    }
  }
  return path;
}

FrameworkConfiguration ReadConfiguration(const std::string& path, const DosServices& dos) {
  std::vector<std::string> lines = ReadPresentTextLines(path, kLinesRead);
  if (lines.size() < kRequiredLines) {
    throw Failure{failure_code::kInputPastEnd, 0, path,
                  "fewer than " + std::to_string(kRequiredLines) + " lines"};
  }
  for (std::string& line : lines) line = Trim(line);
  return {
      .dropFilePath = ExpandEnvironmentTokens(lines[0], dos),
      .bbsName = lines[1],
      .sysopFirstName = lines[2],
      .sysopLastName = lines[3],
      .gtUser = {.comPortLine = PresentLine(lines, 4), .nodeLine = PresentLine(lines, 5)},
  };
}

}  // namespace quorax
