#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "door/line_input.h"
#include "door/wicker.h"
#include "platform/line/posix_serial_port.h"
#include "tests/door/bbs_call.h"
#include "tests/harness/serial_pty.h"

namespace quorax {
namespace {

using testing::BbsCall;
using testing::CrLfText;
using testing::ExitCodeOf;
using testing::StillOpen;

// DOOR32.SYS of a telnet caller whose connection is descriptor `handle`.
std::string Door32Sys(int commType, int handle) {
  return CrLfText({std::to_string(commType), std::to_string(handle), "38400", "Mystic BBS 1.12",
                   "17", "John Smith", "Johnny", "110", "45", "1", "3"});
}

// A BBS call whose configuration names DOOR32.SYS.
struct Door32Call : BbsCall {
  explicit Door32Call(int commType, int handle) {
    directory.Write("DOOR32.SYS", Door32Sys(commType, handle));
    WriteConfiguration("DOOR32.SYS");
  }
};

TEST(Door32Call, TakesTheCallersLineFromTheInheritedDescriptor) {
  Door32Call call(2, 7);
  OpenDoor(call.door);
  EXPECT_EQ(call.line.InheritedKind(), 2);
  EXPECT_EQ(call.line.InheritedDescriptor(), 7);
  EXPECT_TRUE(call.line.OpenedInDriverMode());
  EXPECT_EQ(call.door.state.FossilStatus, kDriverAnswered);
}

TEST(Door32Call, AHandleThatIsNoLineEndsAsAMissingDriver) {
  Door32Call call(2, 7);
  call.line.SetDriverAnswers(false);
  const std::string before = call.directory.Read("DOOR32.SYS");
  EXPECT_EQ(ExitCodeOf([&] { OpenDoor(call.door); }), kExitDoorDone);
  EXPECT_NE(call.LocalRows()[9].find("Fossil driver not initialized!"), std::string::npos);
  EXPECT_EQ(call.directory.Read("DOOR32.SYS"), before);
}

// The handle goes first; only when it is no line does /FD give way to standard input and
// output (ENiGMA's older stdio doors: comm type 2, handle -1).
TEST(Door32Call, WithDriverModeAHandleThatIsNoLineGivesWayToStandardIo) {
  Door32Call call(2, -1);
  call.dos.commandLine = "quorax.cfg /FD";
  OpenDoor(call.door);
  EXPECT_EQ(call.line.InheritedKind(), 2);
  EXPECT_EQ(call.line.InheritedDescriptor(), -1);
  EXPECT_TRUE(call.line.InheritedOrStandardIo());
  EXPECT_EQ(call.door.state.FossilStatus, kDriverAnswered);
}

TEST(Door32Call, WithoutDriverModeTheHandleIsTheOnlyLine) {
  Door32Call call(2, 7);
  OpenDoor(call.door);
  EXPECT_FALSE(call.line.InheritedOrStandardIo());
}

// A call at the BBS's console names no line; with /FD it is a remote call on standard input
// and output (ENiGMA's and Synchronet's stdio doors).
TEST(Door32Call, WithDriverModeALocalCommTypeIsARemoteCallOnStandardIo) {
  Door32Call call(0, 0);
  call.dos.commandLine = "quorax.cfg /FD";
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.LocalMode, 0);
  EXPECT_EQ(call.line.InheritedDescriptor(), -1) << "no descriptor is taken";
  EXPECT_TRUE(call.line.IsOpen());
  EXPECT_TRUE(call.line.OpenedInDriverMode());
  EXPECT_EQ(call.door.state.FossilStatus, kDriverAnswered);
}

TEST(Door32Call, ALocalCommTypeOpensNoLine) {
  Door32Call call(0, 7);
  OpenDoor(call.door);
  EXPECT_EQ(call.door.caller.LocalMode, 1);
  EXPECT_FALSE(call.line.IsOpen());
}

// The caller's telnet client at the far end of a connected socket pair.
struct TelnetPeer {
  TelnetPeer() { socketpair(AF_UNIX, SOCK_STREAM, 0, ends); }
  ~TelnetPeer() {
    close(ends[0]);
    close(ends[1]);
  }
  TelnetPeer(const TelnetPeer&) = delete;
  TelnetPeer& operator=(const TelnetPeer&) = delete;

  int DoorEnd() const { return ends[0]; }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The client stops sending: the door reads the end of the connection.
  void HangUp() const { shutdown(ends[1], SHUT_WR); }
  std::string Received() const {
    std::string received;
    char block[4096];
    ssize_t n;
    while ((n = recv(ends[1], block, sizeof block, MSG_DONTWAIT)) > 0) received.append(block, n);
    return received;
  }

  int ends[2] = {-1, -1};
};

TEST(Door32Call, AWholeCallOnATelnetSocketEndsWhenTheCallerHangsUp) {
  TelnetPeer peer;
  Door32Call call(2, peer.DoorEnd());
  PosixSerialPort socketLine;
  Platform platform{socketLine, call.console, call.clock, call.dos};
  Door door(platform);
  door.DoorTitle = "Quorax";
  // The client's option negotiation, then a typed line with a 0xFF byte doubled by telnet.
  peer.Send("\xff\xfb\x18\xff\xfd\x01hello\xff\xff\r\n");
  peer.HangUp();
  const std::string before = call.directory.Read("DOOR32.SYS");

  OpenDoor(door);
  GetInput(door,
           {.maxLength = 20, .echoColor = 14, .prompt = "Alias: ", .promptColor = 15, .echo = 1});
  EXPECT_EQ(door.state.InputLine, "hello");
  EXPECT_EQ(ExitCodeOf([&] { GetInput(door, {.prompt = "More: ", .echo = 1}); }), kExitDoorDone);

  EXPECT_EQ(call.directory.Read("DOOR32.SYS"), before);
  EXPECT_TRUE(StillOpen(peer.DoorEnd()));
  const std::string received = peer.Received();
  EXPECT_NE(received.find("Alias: "), std::string::npos);
  EXPECT_NE(received.find("\x1b[1;33;40mo"), std::string::npos);
}

}  // namespace
}  // namespace quorax
