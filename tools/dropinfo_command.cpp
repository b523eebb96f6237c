#include "tools/dropinfo_command.h"

#include <algorithm>
#include <optional>

#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "platform/failure.h"
#include "tools/record_fields.h"

namespace quorax {

namespace {

constexpr int kUsageError = 2;

struct DropInfoRequest {
  std::string path;
  GtUserConfiguration gtUser;
  bool rewrite = false;
  std::vector<std::string> assignments;
};

std::optional<DropInfoRequest> ParseArguments(const std::vector<std::string>& arguments) {
  DropInfoRequest request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (request.rewrite) {
      request.assignments.push_back(argument);
    } else if (argument == "--rewrite") {
      request.rewrite = true;
    } else if ((argument == "--com" || argument == "--node") && i + 1 < arguments.size()) {
      (argument == "--com" ? request.gtUser.comPortLine : request.gtUser.nodeLine) = arguments[++i];
    } else if (request.path.empty() && !argument.starts_with("--")) {
      request.path = argument;
    } else {
      return std::nullopt;
    }
  }
  if (request.path.empty()) return std::nullopt;
  return request;
}

bool ApplyAssignments(Door& door, const std::vector<std::string>& assignments,
                      std::ostream& errors) {
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos ||
        !SetRecordField(door.caller, door.state, assignment.substr(0, equals),
                        assignment.substr(equals + 1))) {
      errors << "dropinfo: cannot set " << assignment << "\n";
      return false;
    }
  }
  return true;
}

bool AssignsField(const std::vector<std::string>& assignments, std::string_view name) {
  return std::any_of(assignments.begin(), assignments.end(), [&](const std::string& assignment) {
    return assignment.substr(0, assignment.find('=')) == name;
  });
}

// The door writes back the minutes left as its last status update computed them; for a call
// that used no minutes that is the time left less the sysop's adjustment.
void CompleteTimeBookkeeping(Door& door, const std::vector<std::string>& assignments) {
  if (AssignsField(assignments, "MinutesLeft")) return;
  const int minutesLeft = door.caller.TimeLeft - door.state.TimeAdjust;
  door.state.MinutesLeft = static_cast<int16_t>(std::max(minutesLeft, 0));
}

int Run(const DropInfoRequest& request, Door& door, std::ostream& out, std::ostream& errors) {
  door.caller.DropFilePath = request.path;
  RunDropFileReader(door, DropFileKindOf(request.path), request.gtUser);
  CompleteCallerInfo(door.caller);
  if (!request.rewrite) {
    PrintCallerInfo(door.caller, out);
    return kExitDoorDone;
  }
  if (!ApplyAssignments(door, request.assignments, errors)) return kUsageError;
  CompleteTimeBookkeeping(door, request.assignments);
  RunDropFileWriter(door);
  return kExitDoorDone;
}

}  // namespace

int RunDropInfo(const std::vector<std::string>& arguments, Door& door, std::ostream& out,
                std::ostream& errors) {
  const std::optional<DropInfoRequest> request = ParseArguments(arguments);
  if (!request) {
    errors << "usage: dropinfo PATH [--com N] [--node N] [--rewrite [Field=value ...]]\n";
    return kUsageError;
  }
  try {
    return Run(*request, door, out, errors);
  } catch (const Failure& failure) {
    out << "Failure=" << failure.code << " Location=" << failure.line << "\n";
    return kExitDoorFailed;
  }
}

}  // namespace quorax
