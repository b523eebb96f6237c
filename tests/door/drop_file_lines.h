#pragma once

#include <string>
#include <vector>

namespace quorax::testing {

// DOOR32.SYS of JOHN SMITH, 45 minutes left, node 3: line 1 the comm type (0 at the BBS's
// console, 1 serial, 2 telnet), line 2 the handle of the line.
inline std::vector<std::string> Door32SysLines(int commType, int handle) {
  return {std::to_string(commType),
          std::to_string(handle),
          "38400",
          "Springfield BBS 1.0",
          "17",
          "John Smith",
          "Johnny",
          "110",
          "45",
          "1",
          "3"};
}

// DORINFO1.DEF of JOHN SMITH, 45 minutes left, the port on line 4.
inline std::vector<std::string> DorInfoLines(const std::string& port) {
  return {"SPRINGFIELD BBS",
          "JANE",
          "SYSOP",
          port,
          "19200 BAUD,N,8,1",
          "0",
          "JOHN",
          "SMITH",
          "SPRINGFIELD, IL",
          "1",
          "110",
          "45",
          "-1"};
}

// CALLINFO.BBS of JOHN SMITH, 45 minutes left; line 2 the speed code (5 at the console).
inline std::vector<std::string> CallInfoLines(const std::string& speedCode) {
  return {"JOHN SMITH",
          speedCode,
          "SPRINGFIELD, IL",
          "110",
          "45",
          "COLOR",
          "SECRET",
          "42",
          "5",
          "14:27",
          "14:32 03/14/88",
          "A,B,C",
          "2",
          "20",
          "150",
          "1024",
          "217 555-1234",
          "03/12/88 19:05",
          "EXPERT",
          "Z",
          "03/10/88",
          "15",
          "23",
          "1234",
          "12",
          "37",
          "8",
          "REMOTE",
          "COM2",
          "01/20/65",
          "19200",
          "TRUE",
          "MNP/V42BIS",
          "03/14/88 14:32",
          "3",
          "1"};
}

}  // namespace quorax::testing
