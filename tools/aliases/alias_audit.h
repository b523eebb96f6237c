#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "alias/service_settings.h"
#include "tools/aliases/scratch_space.h"

namespace quorax {

// The configuration file the tool works from: its path and the service's settings in it, and
// where the check of large files keeps its temporary files.
struct ToolConfiguration {
  std::string path;
  ServiceSettings settings;
  ScratchSpace scratch{};
};

// The configuration line that holds the address suffix.
inline constexpr std::size_t kAddressSuffixLine = 8;

// Receives what an audit of the alias files finds, in the order of the files' lines.
class AuditListener {
 public:
  virtual ~AuditListener() = default;
  // A problem of line `number` (counted from 1) of the file at `path`.
  virtual void Problem(const std::string& /*path*/, std::size_t /*number*/,
                       std::string_view /*text*/) {}
  // An alias-database line without problems: mail to the alias goes to the local part.
  virtual void Alias(std::string_view /*alias*/, std::string_view /*localPart*/) {}
  // A user-list line without problems: the local part sends under its outgoing alias.
  virtual void OutgoingAlias(std::string_view /*localPart*/, std::string_view /*alias*/) {}
};

// The lines of one file and how many of them have problems of their own (a line end that
// differs from the file's first is not one: the line still says what it says).
struct FileTally {
  std::size_t lines = 0;
  std::size_t faultyLines = 0;
};

struct AuditTally {
  FileTally aliasDatabase;
  FileTally userList;
  FileTally forbiddenList;
  std::size_t problems = 0;
};

// Reads the forbidden list, the alias database and the user list, in that order, streaming,
// and reports every problem to the listener. What a line's problems depend on in other lines
// (a repeated alias or local part, the owner of an outgoing alias) is found first, by the
// lines' hashes, in partitions that each fit a table in memory; beyond some hundred thousand
// lines the partitions wait in temporary files of the scratch folder, so that memory stays
// bounded however long the files are. The problems:
// - in the configuration, an address suffix that is not "@" and a domain;
// - a creation journal a killed node left beside the alias database, with its lines; the
//   lines it has still to append are taken as the files' next lines, as the next creation
//   will append them;
// - in the alias database and the user list, an empty line and a line without a blank; a
//   local part that cannot stand in an address (printable ASCII only) or is forbidden;
// - in the alias database, an alias the alias rule refuses, an alias on an earlier line in
//   any letter case (the earlier line is the one the door and a mail server go by), and an
//   alias the forbidden list forbids;
// - in the user list, a local part on an earlier line, and an outgoing alias without a sound
//   alias-database line giving it to the same local part;
// - in every file, a line end that differs from the first line's (CR LF or LF, once a file)
//   and a last line without a line end.
// Lines without problems of their own go to the listener's Alias and OutgoingAlias. A file
// that cannot be read throws a FileFailure naming it.
AuditTally AuditAliasFiles(const ToolConfiguration& configuration, AuditListener& listener);

}  // namespace quorax
