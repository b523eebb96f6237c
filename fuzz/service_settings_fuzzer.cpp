// Feeds arbitrary bytes as the configuration file to the alias service's settings reader: no
// crash, a file of nine lines gives lines 2 and 5 to 8 untouched, and any other file is
// Failure "Input Past End". The lines are counted by a reference reader of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "alias/service_settings.h"
#include "fuzz/fuzz_directory.h"
#include "platform/process/failure.h"

namespace {

// The lines before the first Ctrl-Z, each ended by CR, LF or CR LF; at most nine.
std::vector<std::string> ReferenceLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun that no line end has closed yet
  bool afterCr = false;
  for (const char byte : bytes) {
    if (byte == '\x1a' || lines.size() == quorax::kConfigurationLines) break;
    const bool lfOfCrLf = byte == '\n' && afterCr;
    afterCr = byte == '\r';
    if (lfOfCrLf) continue;
    if (byte == '\r' || byte == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line.push_back(byte);
      open = true;
    }
  }
  if (open && lines.size() < quorax::kConfigurationLines) lines.push_back(line);
  return lines;
}

bool SameSettings(const quorax::ServiceConfiguration& read, const std::vector<std::string>& lines) {
  const quorax::ServiceSettings& settings = read.settings;
  return read.BbsName == lines[1] && settings.AliasDatabasePath == lines[4] &&
         settings.UserListPath == lines[5] && settings.ForbiddenListPath == lines[6] &&
         settings.AddressSuffix == lines[7];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const quorax::fuzz::FuzzDirectory directory;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = directory.files.Write("quorax.cfg", bytes);
  const std::vector<std::string> expected = ReferenceLines(bytes);
  try {
    const quorax::ServiceConfiguration read = quorax::ReadServiceConfiguration(path);
    if (expected.size() < quorax::kConfigurationLines || !SameSettings(read, expected)) {
      std::abort();
    }
  } catch (const quorax::Failure& failure) {
    if (quorax::FailureText(failure.code) == "Undefined error") std::abort();
    if (failure.code != quorax::failure_code::kInputPastEnd) std::abort();
    if (expected.size() >= quorax::kConfigurationLines) std::abort();
  }
  return 0;
}
