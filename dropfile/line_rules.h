#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "session/session.h"

namespace quorax {

// The field that one line of a text drop file holds: one of the caller record, or a name of
// the framework state (TRIBBS.SYS names the sysop).
using FieldRef = std::variant<std::string CallerInfo::*, int16_t CallerInfo::*,
                              int32_t CallerInfo::*, std::string DoorState::*>;

using LineReader = void (*)(Door& door, const FieldRef& field, const std::string& line);
using LineWriter = std::string (*)(const Door& door, const FieldRef& field);

// Stores the line in the field: a text as it is, a number by the text-to-number rule.
void StoreField(Door& door, const FieldRef& field, const std::string& line);
// The field's current value as a line: a text as it is, a number in decimal.
std::string FieldText(const Door& door, const FieldRef& field);

// One line of a text format: the field it holds and how it is read and written back.
struct LineRule {
  FieldRef field;
  LineReader read = StoreField;
  LineWriter write = FieldText;
};

// Runs the rules of lines `first` to `last` (numbered from 1) on the lines read.
void ReadLineRules(Door& door, std::span<const LineRule> rules,
                   const std::vector<std::string>& lines, std::size_t first, std::size_t last);
// The lines of a format, one per rule, from the current field values.
std::vector<std::string> WriteLineRules(const Door& door, std::span<const LineRule> rules);

// Rules shared by several formats.

// A "Y" flag: -1 for "Y", else 0; written back as "Y" or "N".
void ReadYesFlag(Door& door, const FieldRef& field, const std::string& line);
std::string WriteYesFlag(const Door& door, const FieldRef& field);

// ErrorCorrecting as these formats store it: 1 for "Y", else 0; written back as "Y" or "N".
void ReadYesOne(Door& door, const FieldRef& field, const std::string& line);
std::string WriteYesOne(const Door& door, const FieldRef& field);

// A line of a later version of a format: an empty one keeps the field's value.
void StoreIfPresent(Door& door, const FieldRef& field, const std::string& line);

// A text field stored without blanks at either end, in a format whose lines are not trimmed.
void StoreTrimmed(Door& door, const FieldRef& field, const std::string& line);

// A line that begins with the logon time: stored as it is, and its first five characters,
// trimmed, give LogonTime and LogonMinute.
void ReadLineWithLogonTime(Door& door, const FieldRef& field, const std::string& line);

// A text field written back without blanks at either end.
std::string WriteTrimmed(const Door& door, const FieldRef& field);

// The minutes-left line: read as the starting time, written as the minutes left at exit.
std::string WriteMinutesLeft(const Door& door, const FieldRef& field);

}  // namespace quorax
