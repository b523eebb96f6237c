#include "tools/dropinfo_command.h"

#include <new>
#include <optional>

#include "dropfile/getsys.h"
#include "dropfile/putsys.h"
#include "dropfile/reader_steps.h"
#include "platform/process/clock.h"
#include "platform/process/failure.h"
#include "session/time_bookkeeping.h"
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

// The door writes back the minutes as its last status update computed them, from the time of
// day now: the minutes left after the sysop's adjustment and the minutes since logon, each
// held to its field's range. A field given on the command line keeps the value given, so the
// assignments are made again over the computed values.
void CompleteTimeBookkeeping(Door& door, const std::vector<std::string>& assignments,
                             std::ostream& errors) {
  UpdateTimeBookkeeping(door);
  ApplyAssignments(door, assignments, errors);
}

int ReportFailure(std::ostream& out, const Failure& failure) {
  out << "Failure=" << failure.code << " Location=" << failure.line << "\n";
  return kExitDoorFailed;
}

int Run(const DropInfoRequest& request, Door& door, std::ostream& out, std::ostream& errors) {
  door.caller.DropFilePath = request.path;
  door.state.DoorStartMinute = MinuteOfDay(door.platform.clock);
  RunDropFileReader(door, DropFileKindOf(request.path), request.gtUser);
  CompleteCallerInfo(door.caller);
  if (!request.rewrite) {
    PrintCallerInfo(door.caller, out);
    return kExitDoorDone;
  }
  if (!ApplyAssignments(door, request.assignments, errors)) return kUsageError;
  CompleteTimeBookkeeping(door, request.assignments, errors);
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
    return ReportFailure(out, failure);
  } catch (const std::bad_alloc&) {
    return ReportFailure(out, Failure{failure_code::kOutOfMemory, 0});
  }
}

}  // namespace quorax
