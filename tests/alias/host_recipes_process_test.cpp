// The recipes of the README for the Linux BBS hosts, each followed as its host runs a native
// door: the drop file as that host writes it in the node's folder, the caller's line as it
// hands it over (a pseudo-terminal on standard input and output, or the caller's socket left
// open in the door's process), the command line of the recipe, and the node number set by the
// recipe's wrapper. Each call goes through the built quorax to an alias created.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/door/bbs_call.h"
#include "tests/door/drop_file_lines.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/harness/socket_line.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {
namespace {

enum class Handover { kStandardIo, kInheritedSocket };

struct HostRecipe {
  const char* host;
  // Where the host's way of starting a native door was read.
  const char* source;
  Handover handover;
  // The drop file the host writes, in the node's folder; the node as the folder's name holds
  // it, which the configuration's line 1 gives as %PCBNODE%.
  std::string dropFilePath;
  std::string nodeInPath;
  // The drop file's lines, given the handle of the caller's socket.
  std::vector<std::string> (*dropFile)(int socket);
  // The README's wrapper line, run with the node number as the host passes it.
  std::string wrapper;
  std::string nodeNumber;
};

void PrintTo(const HostRecipe& recipe, std::ostream* out) {
  *out << recipe.host;
}

std::vector<std::string> Door32AtTheConsole(int) {
  return Door32SysLines(0, 0);
}

std::vector<std::string> Door32WithoutAHandle(int) {
  return Door32SysLines(2, -1);
}

std::vector<std::string> Door32OfAStdioDoor(int) {
  return Door32SysLines(0, -1);
}

std::vector<std::string> Door32OnTheSocket(int socket) {
  return Door32SysLines(2, socket);
}

std::vector<std::string> DoorSysAtComZero(int) {
  return DoorSysOnPort("COM0:");
}

std::vector<std::string> DoorSysOnComOne(int) {
  return DoorSysOnPort("COM1:");
}

constexpr std::string_view kReadmeCommand = "quorax /etc/quorax/quorax.cfg";

bool AsksTheCharacterSet(const HostRecipe& recipe) {
  return recipe.wrapper.find("CP437") == std::string::npos;
}

// The system in the current directory, with the drop file in the node's folder and the
// recipe's wrapper, which starts the built quorax on this system's configuration.
struct HostSystem {
  HostSystem(const HostRecipe& hostRecipe, int socket) : recipe(hostRecipe) {
    dropFile = CrLfText(recipe.dropFile(socket));
    directory.Write(NodeDropFile(), dropFile);
    std::string lineOne = recipe.dropFilePath;
    lineOne.replace(lineOne.find(recipe.nodeInPath), recipe.nodeInPath.size(), "%PCBNODE%");
    directory.Write("quorax.cfg",
                    CrLfText({lineOne, "Springfield BBS", "Jane", "Sysop", "aliases.db",
                              "users.lst", "forbidden.lst", "@bbs.example.org", ""}));
    directory.Write("aliases.db", "");
    directory.Write("users.lst", "");
    directory.Write("forbidden.lst", "root\r\n");
    std::string wrapper = recipe.wrapper;
    wrapper.replace(wrapper.find(kReadmeCommand), kReadmeCommand.size(),
                    std::string(QUORAX_PROGRAM) + " quorax.cfg");
    wrapperPath = directory.Write("quorax-door", "#!/bin/sh\n" + wrapper + "\n");
    chmod(wrapperPath.c_str(), 0755);
  }

  std::string NodeDropFile() const { return recipe.dropFilePath; }

  ChildProgram Start(const std::string& standardIo) const {
    return ChildProgram(standardIo, {wrapperPath, recipe.nodeNumber});
  }

  const HostRecipe& recipe;
  TempDir directory;
  std::string dropFile;
  std::string wrapperPath;
};

// The caller's whole call: the terminal's answers (a CP437 terminal: the probe character took
// two columns), the title screen, the alias prompt and an alias.
template <typename Caller>
void CreateAnAlias(const Caller& caller, bool asksTheCharacterSet) {
  std::string received;
  ASSERT_TRUE(caller.ReceiveUntil(received, "\x1b[6n"));
  caller.Type("\x1b[1;1R");
  if (asksTheCharacterSet) {
    received.clear();
    ASSERT_TRUE(caller.ReceiveUntil(received, "\x1b[6n"));
    caller.Type("\x1b[1;3R");
  }
  ASSERT_TRUE(caller.ReceiveUntil(received, "own internet email address."));
  ASSERT_TRUE(caller.ReceiveUntil(received, "to Continue"));
  caller.Type("\r");
  ASSERT_TRUE(caller.ReceiveUntil(received, "john.smith@bbs.example.org"));
  ASSERT_TRUE(caller.ReceiveUntil(received, "QUIT to quit : "));
  caller.Type("JS\r");
  EXPECT_TRUE(caller.ReceiveUntil(received, "address is now : JS@bbs.example.org"));
}

// What the host reads back: DOOR32.SYS is left as written (no host reads it back); any other
// drop file keeps its own values, the port line included, with the minutes left.
void ExpectWrittenBackAsTheHostReadsIt(const HostSystem& system) {
  const std::string written = system.directory.Read(system.NodeDropFile());
  if (system.recipe.dropFilePath.ends_with("32.sys") ||
      system.recipe.dropFilePath.ends_with("32.SYS")) {
    EXPECT_EQ(written, system.dropFile);
    return;
  }
  const std::vector<std::string> lines = CrLfLines(written);
  const std::vector<std::string> read = CrLfLines(system.dropFile);
  ASSERT_EQ(lines.size(), read.size());
  EXPECT_EQ(lines[0], read[0]);
  EXPECT_EQ(lines[1], read[1]);
  const std::string& minutes = lines[kDoorSysMinutesLine];
  EXPECT_TRUE(minutes == "45" || minutes == "44") << minutes;  // a minute may pass
}

class HostRecipes : public ::testing::TestWithParam<HostRecipe> {};

TEST_P(HostRecipes, GiveAWholeCallThroughTheProgram) {
  const HostRecipe& recipe = GetParam();
  if (recipe.handover == Handover::kStandardIo) {
    PseudoTerminal pty;
    const HostSystem system(recipe, -1);
    ChildProgram door = system.Start(pty.SlavePath());
    CreateAnAlias(pty, AsksTheCharacterSet(recipe));
    EXPECT_EQ(door.ExitCode(), 0);
    EXPECT_EQ(CrLfLines(system.directory.Read("aliases.db")),
              (std::vector<std::string>{"JS john.smith"}));
    ExpectWrittenBackAsTheHostReadsIt(system);
    return;
  }
  SocketLine line;
  const HostSystem system(recipe, line.HostEnd());
  ChildProgram door = system.Start("/dev/null");
  CreateAnAlias(line, AsksTheCharacterSet(recipe));
  EXPECT_EQ(door.ExitCode(), 0);
  EXPECT_EQ(CrLfLines(system.directory.Read("aliases.db")),
            (std::vector<std::string>{"JS john.smith"}));
  ExpectWrittenBackAsTheHostReadsIt(system);
  // The host takes the call back on its socket, which the door neither closed nor shut down.
  line.HostSends("Back at the BBS");
  std::string atTheCaller;
  EXPECT_TRUE(line.ReceiveUntil(atTheCaller, "Back at the BBS"));
  line.Type("G\r");
  std::string atTheHost;
  EXPECT_TRUE(line.HostReceives(atTheHost, "G\r"));
}

const std::string kStandardIoWrapper = "PCBNODE=$1 exec quorax /etc/quorax/quorax.cfg /FD CP437";
const std::string kSocketWrapper = "PCBNODE=$1 exec quorax /etc/quorax/quorax.cfg";

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostRecipes,
    ::testing::Values(
        // NuSkooler/enigma-bbs core/door.js: abracadabra runs the door on a node-pty and
        // decodes its output from the door's encoding, cp437 unless set; {node} in args.
        HostRecipe{"Enigma", "enigma-bbs core/door.js, docs modding/local-doors",
                   Handover::kStandardIo, "drop/node3/door32.sys", "3", Door32AtTheConsole,
                   kStandardIoWrapper, "3"},
        // enigma-bbs core/dropfile.js of the older releases: DOOR32.SYS comm type 2, handle -1.
        HostRecipe{"EnigmaOlder", "enigma-bbs core/dropfile.js getDoor32Buffer",
                   Handover::kStandardIo, "drop/node3/door32.sys", "3", Door32WithoutAHandle,
                   kStandardIoWrapper, "3"},
        HostRecipe{"EnigmaDoorSys", "enigma-bbs core/dropfile.js getDoorSysBuffer",
                   Handover::kStandardIo, "drop/node3/DOOR.SYS", "3", DoorSysAtComZero,
                   kStandardIoWrapper, "3"},
        // SynchronetBBS/sbbs src/sbbs3/xtrn_sec.cpp: a stdio door's DOOR32.SYS has comm type 0
        // and INVALID_SOCKET; xtrn.cpp runs it on forkpty and turns CP437 into UTF-8 for UTF-8
        // terminals; %# is the node number.
        HostRecipe{"Synchronet", "sbbs src/sbbs3/xtrn_sec.cpp, src/sbbs3/xtrn.cpp",
                   Handover::kStandardIo, "sbbs/node3/DOOR32.SYS", "3", Door32OfAStdioDoor,
                   kStandardIoWrapper, "3"},
        // wiki.mysticbbs.com menu_commands: DOOR32.SYS in the node's temp folder, %H the
        // socket handle, %N the node number.
        HostRecipe{"Mystic", "wiki.mysticbbs.com menu_commands (external doors)",
                   Handover::kInheritedSocket, "mystic/temp3/DOOR32.SYS", "3", Door32OnTheSocket,
                   kSocketWrapper, "3"},
        // maximusng-bbs.github.io door32-support and dropfile-formats: xtern_door32 keeps the
        // caller's socket open in the door, its descriptor on line 2, in node<two hex digits>;
        // %k is the node number.
        HostRecipe{"MaximusNg", "maximusng-bbs.github.io/maximus/door32-support",
                   Handover::kInheritedSocket, "maximus/tmp/node0b/door32.sys", "0b",
                   Door32OnTheSocket,
                   "PCBNODE=$(printf %02x \"$1\") exec quorax /etc/quorax/quorax.cfg", "11"},
        // wwivbbs/docs chains: %H the socket handle, %N the node, DOOR32.SYS in e/<node>/temp.
        HostRecipe{"Wwiv", "wwivbbs/docs docs/chains", Handover::kInheritedSocket,
                   "wwiv/e/3/temp/door32.sys", "3", Door32OnTheSocket, kSocketWrapper, "3"},
        // Talisman's RUNDOOR runs the door's script with the node and the socket handle,
        // DOOR32.SYS in temp/<node>.
        HostRecipe{"Talisman", "robbiew/mg_advent TALISMAN_INTEGRATION.md",
                   Handover::kInheritedSocket, "talisman/temp/3/door32.sys", "3", Door32OnTheSocket,
                   kSocketWrapper, "3"},
        // magickabbs.com docs doors.ini and doors/native: the command gets the node and the
        // socket, Stdio = true redirects standard input and output, door.sys in node<N>.
        HostRecipe{"Magicka", "magickabbs.com/docs/configuration (doors.ini, doors/native)",
                   Handover::kStandardIo, "magicka/node3/door.sys", "3", DoorSysOnComOne,
                   kStandardIoWrapper, "3"}),
    [](const auto& each) { return std::string(each.param.host); });

// A caller who hangs up while the door is sending: a carrier loss, never the death of the door
// by SIGPIPE, and the host's end of the socket is still its own.
TEST(InheritedSocket, ACallerHangingUpDuringOutputIsACarrierLoss) {
  SocketLine line;
  const HostRecipe recipe{"Mystic",
                          "",
                          Handover::kInheritedSocket,
                          "temp3/DOOR32.SYS",
                          "3",
                          Door32OnTheSocket,
                          kSocketWrapper + " CP437",
                          "3"};
  const HostSystem system(recipe, line.HostEnd());
  ChildProgram door = system.Start("/dev/null");
  std::string received;
  ASSERT_TRUE(line.ReceiveUntil(received, "\x1b[6n"));
  line.Type("\x1b[1;1R");
  ASSERT_TRUE(line.ReceiveUntil(received, "\x1b[2J"));  // the title screen begins
  line.HangUp();
  EXPECT_EQ(door.ExitCode(), 0) << "1013 is death by SIGPIPE";
  EXPECT_FALSE(system.directory.Exists("WICKER.ERR"));
  EXPECT_EQ(system.directory.Read("aliases.db"), "");
  EXPECT_EQ(system.directory.Read(system.NodeDropFile()), system.dropFile);
  EXPECT_TRUE(StillOpen(line.HostEnd()));
  int type = 0;
  socklen_t length = sizeof type;
  EXPECT_EQ(getsockopt(line.HostEnd(), SOL_SOCKET, SO_TYPE, &type, &length), 0);
}

}  // namespace
}  // namespace quorax::testing
