#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorax {

// One field of a record of the alias files' history: its name and value.
struct RecordField {
  std::string_view name;
  std::string_view value;
};

// A record of the alias files' history for the mail log, in the name=value style of
// Postfix's own lines ("node=1 action=create kind=outgoing alias=JS local_part=john.smith"):
// the fields separated by blanks, then the note in parentheses when there is one. Values come
// from callers and files, so a value that is empty or holds a blank, "=", a double quote, a
// parenthesis or a byte outside printable ASCII is written in double quotes, with the quote,
// the backslash and bytes outside printable ASCII as \xNN: no value can make up a field of
// its own or reach a terminal as a control. The record is printable ASCII.
std::string MailRecordText(std::initializer_list<RecordField> fields, std::string_view note = {});

}  // namespace quorax
