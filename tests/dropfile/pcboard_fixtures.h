#pragma once

// Byte builders for the PCBoard files of a call, shared by the reader and write-back tests and
// the fuzz targets, and the session those tests run a call in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"
#include "tests/harness/test_platform.h"

namespace quorax::testing {

// A fixed-length binary record, filled field by field.
class RecordBuilder {
 public:
  RecordBuilder(std::size_t length, char fill) : bytes_(length, fill) {}

  RecordBuilder& Text(std::size_t offset, std::string_view text) {
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  RecordBuilder& Byte(std::size_t offset, uint8_t value) {
    bytes_[offset] = static_cast<char>(value);
    return *this;
  }
  RecordBuilder& Int16(std::size_t offset, int32_t value) {
    return Byte(offset, static_cast<uint8_t>(value & 0xFF))
        .Byte(offset + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  RecordBuilder& Int32(std::size_t offset, int32_t value) {
    return Int16(offset, value & 0xFFFF).Int16(offset + 2, (value >> 16) & 0xFFFF);
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The bytes with those from `offset` on replaced by `text`.
inline std::string Patched(std::string bytes, std::size_t offset, std::string_view text) {
  bytes.replace(offset, text.size(), text);
  return bytes;
}

inline std::string Int16Bytes(int32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// PCBOARD.SYS of a remote call: JOHN SMITH at 2400 on COM2, node 2, 45 minutes left, users
// record 2; the unused bytes hold markers that the write-back must keep.
inline RecordBuilder TypicalPcbSys() {
  RecordBuilder pcbSys(128, '~');
  pcbSys.Text(0, "-1").Text(2, " 0").Text(4, " 0").Text(6, "-1");
  pcbSys.Text(8, "N").Text(9, "-1").Text(11, "Y").Text(12, "U");
  pcbSys.Text(13, "19200").Text(18, "2400 ").Int16(23, 2);
  pcbSys.Text(25, "JOHN           ").Text(40, "SECRET      ");
  pcbSys.Int16(52, 872).Int16(54, 5).Text(56, "14:32").Int16(61, 60).Int16(63, 2048);
  pcbSys.Text(65, "3").Text(80, "ENG ").Text(84, "JOHN SMITH               ");
  pcbSys.Int16(109, 45).Byte(111, 2).Text(125, "2");
  return pcbSys;
}

// PCBOARD.SYS of a local call: connect speed "Local", port character "0".
inline RecordBuilder LocalPcbSys() {
  RecordBuilder pcbSys = TypicalPcbSys();
  pcbSys.Text(13, "Local").Text(18, "Local").Text(125, "0");
  return pcbSys;
}

// PCBOARD.DAT: 119 lines (or `lineCount`), line 29 the users file, line 30 the caller log,
// line 78 the sysop's level text.
inline std::string PcbDat(std::string_view usersPath, std::string_view sysopLine = "0",
                          int lineCount = 119) {
  std::string text;
  for (int line = 1; line <= lineCount; ++line) {
    if (line == 29) {
      text += usersPath;
    } else if (line == 30) {
      text += "CALLER";
    } else if (line == 78) {
      text += sysopLine;
    } else {
      text += "setting " + std::to_string(line);
    }
    text += "\r\n";
  }
  return text;
}

// One 400-byte users-file record of JOHN SMITH of DALLAS, TX; `marker` fills the unused bytes.
inline RecordBuilder TypicalUserRecord(char marker = '#') {
  RecordBuilder record(400, marker);
  record.Text(0, "JOHN SMITH               ");
  record.Text(25, "DALLAS, TX              ").Text(61, "214-555-0101 ").Text(74, "214-555-0199 ");
  record.Text(87, "961221").Text(98, "Y").Text(99, "Z").Text(101, "961220");
  record.Byte(107, 20).Int16(108, 57).Byte(110, 23).Int16(111, 12).Int16(113, 34);
  record.Text(123, "Likes ANSI and long calls     ");
  record.Int16(183, 15).Text(185, "970301");
  return record;
}

// A users file of three records, the caller's being record 2.
inline std::string TypicalUsersFile() {
  return TypicalUserRecord('a').Bytes() + TypicalUserRecord().Bytes() +
         TypicalUserRecord('c').Bytes();
}

// A NUL-padded USERS.SYS text field.
inline std::string NulPadded(std::string_view text, std::size_t width) {
  std::string field(text);
  field.resize(width, '\0');
  return field;
}

// USERS.SYS of `version` (285 bytes from 1500 on, else 258) for the same caller, alias JS.
inline RecordBuilder TypicalUsersSys(int16_t version = 1500) {
  RecordBuilder usersSys(version >= 1500 ? 285 : 258, '\0');
  usersSys.Int16(0, version).Text(2, "header");
  usersSys.Text(40, NulPadded(std::string("JOHN\0SMITH", 10), 26));
  usersSys.Text(66, NulPadded("DALLAS, TX", 25)).Text(91, NulPadded("SECRET", 13));
  usersSys.Text(104, NulPadded("214-555-0101", 14)).Text(118, NulPadded(" 214-555-0199", 14));
  usersSys.Text(134, "14:32 ").Byte(140, 1).Text(141, "Z");
  usersSys.Int16(145, 20).Int16(147, 57).Byte(149, 23).Int16(150, 12).Int16(152, 34);
  usersSys.Int32(154, 100000).Text(158, NulPadded("Likes ANSI", 31));
  usersSys.Text(189, "unused comment two");
  usersSys.Int16(220, 15).Int16(222, 35489).Int16(224, 7).Int16(226, 3);
  usersSys.Int32(228, 5000000).Int32(232, 6000000).Byte(236, 0);
  usersSys.Text(237, "thirteen.....").Int32(250, 1234).Int32(254, 99);
  if (version >= 1500) usersSys.Text(258, "1").Text(259, NulPadded("JS", 26));
  return usersSys;
}

// A call in its own temporary directory, where the PCBoard files are put by name.
struct PcboardCall {
  std::string Path(const std::string& name) const {
    return (session.directory.Path() / name).string();
  }
  std::string Read(const std::string& name) const { return session.directory.Read(name); }

  TestSession session;
  CallerInfo& caller = session.door.caller;
};

}  // namespace quorax::testing
