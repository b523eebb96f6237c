#include "dropfile/line_rules.h"

#include <cassert>
#include <type_traits>

#include "dropfile/conversions.h"

namespace quorax {

namespace {

template <typename Value>
Value& Field(CallerInfo& caller, const FieldRef& field) {
  return caller.*std::get<Value CallerInfo::*>(field);
}

template <typename Value>
const Value& Field(const CallerInfo& caller, const FieldRef& field) {
  return caller.*std::get<Value CallerInfo::*>(field);
}

// The field a member pointer names, in the record it belongs to.
template <typename Value>
Value& Member(Door& door, Value CallerInfo::*member) {
  return door.caller.*member;
}
template <typename Value>
Value& Member(Door& door, Value DoorState::*member) {
  return door.state.*member;
}
template <typename Value>
const Value& Member(const Door& door, Value CallerInfo::*member) {
  return door.caller.*member;
}
template <typename Value>
const Value& Member(const Door& door, Value DoorState::*member) {
  return door.state.*member;
}

}  // namespace

void StoreField(Door& door, const FieldRef& field, const std::string& line) {
  std::visit(
      [&](auto member) {
        auto& value = Member(door, member);
        using Value = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          value = line;
        } else if constexpr (std::is_same_v<Value, int16_t>) {
          value = TextToInt16(line);
        } else {
          value = TextToInt32(line);
        }
      },
      field);
}

std::string FieldText(const Door& door, const FieldRef& field) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = Member(door, member);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>) {
          return value;
        } else {
          return NumberText(value);
        }
      },
      field);
}

void ReadLineRules(Door& door, std::span<const LineRule> rules,
                   const std::vector<std::string>& lines, std::size_t first, std::size_t last) {
  assert(first >= 1 && last <= rules.size() && last <= lines.size());
  for (std::size_t number = first; number <= last; ++number) {
    const LineRule& rule = rules[number - 1];
    rule.read(door, rule.field, lines[number - 1]);
  }
}

std::vector<std::string> WriteLineRules(const Door& door, std::span<const LineRule> rules) {
  std::vector<std::string> lines;
  lines.reserve(rules.size());
  for (const LineRule& rule : rules) lines.push_back(rule.write(door, rule.field));
  return lines;
}

void ReadYesFlag(Door& door, const FieldRef& field, const std::string& line) {
  Field<int16_t>(door.caller, field) = YesFlag(line, "Y");
}

std::string WriteYesFlag(const Door& door, const FieldRef& field) {
  return Field<int16_t>(door.caller, field) == -1 ? "Y" : "N";
}

void ReadYesOne(Door& door, const FieldRef& field, const std::string& line) {
  Field<int16_t>(door.caller, field) = line == "Y" ? 1 : 0;
}

std::string WriteYesOne(const Door& door, const FieldRef& field) {
  return Field<int16_t>(door.caller, field) == 1 ? "Y" : "N";
}

void StoreIfPresent(Door& door, const FieldRef& field, const std::string& line) {
  if (!line.empty()) StoreField(door, field, line);
}

void StoreTrimmed(Door& door, const FieldRef& field, const std::string& line) {
  StoreField(door, field, Trim(line));
}

void ReadLineWithLogonTime(Door& door, const FieldRef& field, const std::string& line) {
  Field<std::string>(door.caller, field) = line;
  SetLogonTime(door.caller, Trim(std::string_view(line).substr(0, 5)));
}

std::string WriteTrimmed(const Door& door, const FieldRef& field) {
  return Trim(FieldText(door, field));
}

std::string WriteMinutesLeft(const Door& door, const FieldRef&) {
  return NumberText(door.state.MinutesLeft);
}

}  // namespace quorax
