#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dropfile/pcboard_records.h"
#include "session/session.h"

namespace quorax {

// The PCBOARD.SYS record and the users-file record, shared by the two PCBoard readers and
// their write-back.
inline constexpr std::size_t kPcbSysRecordLength = 128;
inline constexpr std::size_t kUsersFileRecordLength = 400;

// The PCBOARD.SYS reader takes and writes a few fields that the USERS.SYS reader leaves alone.
enum class PcboardFormat { kPcboardSys, kUsersSys };

// YYMMDD (trimmed) as MM-DD-YY, and back.
std::string PcbDateToCallDate(std::string_view yymmdd);
std::string CallDateToPcbDate(std::string_view mmddyy);

// BaudRate (upper-cased) and PortRate from the PCBOARD.SYS image. A blank connect speed ends
// the program at once: nothing is shown and nothing is written back.
void TakeConnectSpeeds(CallerInfo& caller, const RecordImage& pcbSys);
// The other PCBOARD.SYS fields that the format's reader takes.
void TakePcbSysFields(CallerInfo& caller, const RecordImage& pcbSys, PcboardFormat format);

// Reads record UserRecord of the users file into PcbUserRecord. A record that is missing (no
// file, a record number of 0 or below, a record past the end or cut short) leaves the image
// empty; the write-back then leaves the file alone.
void ReadUserRecord(CallerInfo& caller);
// The dates both readers take from the users-file record, and all the PCBOARD.SYS reader takes.
void TakeUserRecordDates(CallerInfo& caller);
void TakeUserRecordFields(CallerInfo& caller);

// The kept images with the write-back's values stored; empty when the record was not read.
// A value that does not fit its byte throws Failure 6 before anything is written.
RecordImage PatchedUserRecord(const CallerInfo& caller);
RecordImage PatchedPcbSysRecord(const Door& door, PcboardFormat format);

// Writes a patched image back to its record; an empty one is not written.
void WriteUserRecord(const CallerInfo& caller, const RecordImage& userRecord);
void WritePcbSysRecord(const std::string& path, const RecordImage& pcbSys);

}  // namespace quorax
