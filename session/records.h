#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorax {

// The drop-file formats, numbered as DropFileType records them.
enum class DropFileKind : int16_t {
  kUnknown = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallInfoBbs = 4,
  kDorInfoDef = 6,
  kSfDoorsDat = 7,
  kUserInfoDat = 8,
  kGtUserBbs = 9,
  kTriBbsSys = 10,
  kDoor32Sys = 11,
};

// Everything known about the caller and the call, filled once from the drop file and written
// back at exit. Flags use -1 for on and 0 for off unless a field says otherwise.
struct CallerInfo {
  // Drop file
  std::string DropFilePath;
  int16_t DropFileType = 0;  // a DropFileKind; 0 in a local start

  // Caller
  std::string FullName;
  std::string FirstName;
  std::string LastName;
  std::string Alias;
  std::string City;
  std::string HomePhone;
  std::string DataPhone;
  std::string Password;
  std::string BirthDate;
  std::string Comment;
  int16_t UserRecord = 0;  // record number in the BBS user file, the first being 1

  // Account and statistics
  int32_t SecurityLevel = 0;
  std::string ExpertMode;
  std::string Protocol;
  int16_t PageLength = 0;
  int16_t TimesOn = 0;
  std::string LastCallDate;
  std::string LastCallTime;
  std::string LastScanDate;
  std::string ExpirationDate;
  std::string Conferences;
  std::string Conference;
  int16_t LastConference = 0;
  int32_t Uploads = 0;
  int32_t Downloads = 0;
  int32_t UploadK = 0;
  int32_t DownloadK = 0;
  int32_t DailyDownloadK = 0;
  int32_t DailyDownloadMaxK = 0;
  int32_t FilesToday = 0;
  int32_t MaxDailyFiles = 0;
  int16_t DoorsOpened = 0;
  int32_t MessagesLeft = 0;
  int16_t TimeCredits = 0;
  int16_t DefaultColor = 0;
  std::string EventTime;
  int32_t AllowedBytes = 0;
  int32_t DailyDownloadBytes = 0;
  int32_t TotalDownloadBytes = 0;
  int32_t TotalUploadBytes = 0;
  int16_t DeleteFlag = 0;
  int16_t ElapsedTime = 0;

  // Time
  int16_t TimeLeft = 0;  // minutes left at door start; later changes go through TimeAdjust
  int16_t TimeAllowed = 0;
  std::string LogonTime;
  int16_t LogonMinute = 0;
  int32_t LogonSeconds = 0;
  int16_t MinutesOnline = 0;
  std::string SecondsLeftText;

  // Connection
  std::string BaudRate;  // exactly "LOCAL" in local mode
  std::string PortRate;
  std::string RawBaudRate;
  std::string BaudLine;
  int16_t ComPort = 0;  // 1 to 15; 0 = no port
  std::string ComPortText;
  int16_t NodeNumber = 0;
  int16_t LocalMode = 0;  // 1 = local, 0 = remote (not a -1 flag)
  int16_t ErrorCorrecting = 0;
  int16_t DataBits = 0;
  std::string NetworkText;
  std::string FossilText;
  int16_t Door32CommType = 0;  // DOOR32.SYS: 0 local, 1 serial, 2 telnet
  int32_t Door32Handle = 0;    // DOOR32.SYS: the caller's line, a descriptor inherited from the BBS

  // Display and toggles
  std::string GraphicsMode;
  int16_t AnsiColor = 0;
  int16_t AnsiTerminal = 0;
  int16_t LocalDisplay = 0;
  int16_t PrinterOn = 0;
  int16_t PageBell = 0;
  int16_t CallerAlarm = 0;

  // BBS
  std::string BbsName;
  std::string DropBbsName;
  std::string BbsSysopName;
  std::string BbsSysopFirst;
  std::string BbsSysopLast;
  std::string MainPath;
  std::string GenPath;
  std::string SysopFlag;
  std::string NodeChat;
  std::string Language;
  std::string UsersPath;
  std::string CallerLogPath;
  int16_t UsersSysVersion = 0;

  // Lines of one format carried as read, for the write-back
  std::string AnsiNgText;
  std::string CallInfoLine10;
  std::string CallInfoLine11;
  int32_t CallInfoLine16 = 0;
  std::string CallInfoLine18;
  std::string CallInfoLine24;
  std::string CallInfoLine27;
  std::string CallInfoLine28;
  std::string CallInfoLine32;
  std::string CallInfoLine33;
  std::string CallInfoLine34;
  std::string CallInfoLine36;
  std::string UserInfoLine9;
  int16_t UserInfoLine11 = 0;
  std::string UserInfoLine12;
  int16_t UserInfoLine13 = 0;
  std::string UserInfoLine16;
  int32_t UserInfoLine17 = 0;
  int32_t UserInfoLine18 = 0;
  int32_t SfDoorsLine8 = 0;
  std::string SfDoorsLine9;
  std::string SfDoorsLine10;
  int32_t SfDoorsLine16 = 0;
  std::string SfDoorsLine17;
  std::string SfDoorsLine18;
  std::string SfDoorsLine19;
  std::string SfDoorsLine20;
  std::string SfDoorsLine22;
  std::string SfDoorsLine23;
  int32_t SfDoorsLine25 = 0;
  std::string TriBbsLine15;

  // Raw record images of the PCBoard files, patched and written back whole at exit. An empty
  // image is a record that was not read and is therefore not written.
  std::vector<uint8_t> PcbSysRecord;
  std::vector<uint8_t> PcbUserRecord;
  std::vector<uint8_t> UsersSysRecord;
};

// The framework's run-time state. Its own flags use 1 and 0.
struct DoorState {
  std::string CommandTail;  // after start-up only its first word, the configuration path
  int16_t UseFossil = 0;    // 1 = the driver mode (/FD)
  int16_t Irq = 0;
  int16_t FossilStatus = 0;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string SysopName;
  int16_t DoorStartMinute = 0;
  int32_t LastKeyTime = 0;  // second of the day of the last accepted keystroke
  int16_t TimeAdjust = 0;   // minutes taken off the caller's time; negative gives time
  int16_t NowMinute = 0;    // minute of the day at the last status draw, +1440 past midnight
  int16_t MinutesUsed = 0;
  int16_t MinutesLeft = 0;
  int16_t CursorRow = 1;  // where the next text goes, on both screens
  int16_t CursorCol = 1;
  int16_t RawNextWrite = 0;
  int16_t LastKeyCode = 0;
  std::string InputLine;
  int16_t NoInputNewline = 0;
  int16_t ChatActive = 0;
  int16_t HelpLineShown = 0;
};

}  // namespace quorax
