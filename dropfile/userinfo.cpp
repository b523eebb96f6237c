#include "dropfile/userinfo.h"

#include <array>

#include "dropfile/line_rules.h"
#include "dropfile/reader_steps.h"
#include "dropfile/text_file.h"

namespace quorax {

namespace {

constexpr std::size_t kUserInfoLines = 19;
constexpr std::size_t kUserInfoNameLength = 12;  // "USERINFO.DAT"

using C = CallerInfo;

const std::array<LineRule, kUserInfoLines> kUserInfoRules{{
    {&C::FullName},                                  // 1
    {&C::BaudRate},                                  // 2
    {&C::CallInfoLine27},                            // 3
    {&C::AnsiNgText},                                // 4
    {&C::ErrorCorrecting, ReadYesOne, WriteYesOne},  // 5
    {&C::CallInfoLine11, ReadLineWithLogonTime},     // 6
    {&C::CallInfoLine10},                            // 7
    {&C::TimeLeft, StoreField, WriteMinutesLeft},    // 8
    {&C::UserInfoLine9},                             // 9
    {&C::LastConference},                            // 10
    {&C::UserInfoLine11},                            // 11
    {&C::UserInfoLine12},                            // 12
    {&C::UserInfoLine13},                            // 13
    {&C::CallInfoLine36},                            // 14
    {&C::Alias},                                     // 15
    {&C::UserInfoLine16},                            // 16
    {&C::UserInfoLine17},                            // 17
    {&C::UserInfoLine18},                            // 18
    {&C::LastScanDate, StoreField, WriteTrimmed},    // 19
}};

}  // namespace

std::string DoorSysBesideUserInfo(const std::string& userInfoPath) {
  return ReplaceFileName(userInfoPath, kUserInfoNameLength, "DOOR.SYS");
}

void ReadUserInfo(Door& door, const std::string& path) {
  ReadTextDropFile(door, path, {DropFileKind::kUserInfoDat, kUserInfoLocation, kUserInfoRules},
                   kUserInfoLines);
}

void WriteUserinfoDat(Door& door) {
  WriteTextLines(door.caller.DropFilePath, WriteLineRules(door, kUserInfoRules));
}

}  // namespace quorax
