#include "platform/line/descriptor_line.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/line/posix_serial_port.h"
#include "platform/process/hangup_signals.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"
#include "tests/terminal/telnet_bytes.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::PutOnStandardIo;
using testing::RunInChild;
using testing::SameSettings;
using testing::StillOpen;
using testing::WaitReadable;

using namespace testing::telnet;

// A connected pair of stream sockets: the door's end, which the BBS would have passed down,
// and the caller's telnet client at the other end.
struct TelnetConnection {
  TelnetConnection() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::perror("socketpair");
    door = ends[0];
    caller = ends[1];
  }
  ~TelnetConnection() {
    close(door);
    if (caller >= 0) close(caller);
  }
  TelnetConnection(const TelnetConnection&) = delete;
  TelnetConnection& operator=(const TelnetConnection&) = delete;

  // What the caller's client sends.
  void Send(const std::string& bytes) const {
    if (write(caller, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      ADD_FAILURE() << "caller's send failed";
    }
  }
  // What the caller's client received: `count` bytes, or fewer when none come for a while.
  std::string Receive(std::size_t count) const {
    std::string received(count, '\0');
    std::size_t got = 0;
    while (got < count && WaitReadable(caller)) {
      const ssize_t n = read(caller, received.data() + got, count - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return received.substr(0, got);
  }
  void HangUp() {
    close(caller);
    caller = -1;
  }

  int door = -1;
  int caller = -1;
};

// Opens the port on an inherited descriptor, as a DOOR32.SYS call does; true when it answers.
bool OpenOn(PosixSerialPort& port, int16_t kind, int descriptor) {
  port.UseInheritedDescriptor(kind, descriptor, false);
  return port.Open(0, 0, false) == kDriverAnswered;
}

// Everything the port has received and decoded so far.
std::string ReadAll(PosixSerialPort& port) {
  std::string bytes;
  while (port.ByteWaiting()) bytes.push_back(static_cast<char>(port.ReadByte()));
  return bytes;
}

TEST(DescriptorLine, ATelnetSocketCarriesTheCallersBytesWithoutTheProtocol) {
  TelnetConnection connection;
  PosixSerialPort port;
  ASSERT_TRUE(OpenOn(port, kInheritedTelnetSocket, connection.door));
  EXPECT_EQ(port.PollDescriptor(), connection.door);

  connection.Send(std::string{kIac, kWill, kTerminalType, kIac, kSb, kTerminalType, 0} + "ANSI" +
                  std::string{kIac, kSe} + "JS\r" + std::string(1, '\0'));
  EXPECT_EQ(ReadAll(port), "JS\r");

  connection.Send(std::string{'a', kIac});
  EXPECT_EQ(ReadAll(port), "a");
  connection.Send(std::string{kDo, kEcho, 'b', kIac, kIac});
  EXPECT_EQ(ReadAll(port), (std::string{'b', kIac}));

  port.SendText("\xC9\xCD\xBB \xFF\r\n");
  EXPECT_EQ(connection.Receive(8), "\xC9\xCD\xBB \xFF\xFF\r\n");
  EXPECT_FALSE(port.CarrierLost());
}

// A wait that found the line quiet spares the next look its read; what came after the wait
// is read by the look after, and a wait that found the line ready is always read after.
TEST(DescriptorLine, AQuietWaitSparesOneReadAndLosesNothing) {
  TelnetConnection connection;
  PosixSerialPort port;
  ASSERT_TRUE(OpenOn(port, kInheritedTelnetSocket, connection.door));
  port.TakeWaitResult(false);
  connection.Send("x");
  EXPECT_FALSE(port.CarrierLost());
  EXPECT_FALSE(port.InputHeld());
  EXPECT_EQ(ReadAll(port), "x");

  connection.Send("y");
  port.TakeWaitResult(true);
  EXPECT_FALSE(port.CarrierLost());
  EXPECT_TRUE(port.InputHeld());
  EXPECT_EQ(ReadAll(port), "y");

  port.TakeWaitResult(false);
  connection.HangUp();
  port.CarrierLost();
  EXPECT_TRUE(port.CarrierLost());
}

// What the port has taken in as characters: a UTF-8 character still incomplete gives none.
std::string ReadCharacters(PosixSerialPort& port) {
  std::string characters;
  while (port.ByteWaiting()) {
    if (const uint8_t byte = port.ReadByte(); byte != 0)
      characters.push_back(static_cast<char>(byte));
  }
  return characters;
}

TEST(DescriptorLine, OnATelnetSocketTheUtf8LayerComesAboveTheTelnetLayer) {
  TelnetConnection connection;
  PosixSerialPort port;
  ASSERT_TRUE(OpenOn(port, kInheritedTelnetSocket, connection.door));
  port.UseUtf8(true);

  // A command inside a character, and a character split over two reads.
  connection.Send("J\xc3" + std::string{kIac, kNop} + "\xa9S\xe2\x95");
  EXPECT_EQ(ReadCharacters(port), "J\x82S");
  connection.Send(std::string{kIac, kDo, kEcho} + "\x90\r");
  EXPECT_EQ(ReadCharacters(port), "\xcd\r");

  // Translated first, then encoded: UTF-8 holds no 0xFF for telnet to double.
  port.SendText("\xC9\xCD\xBB \xFF\x1b[0m\r\n");
  EXPECT_EQ(connection.Receive(18), "╔═╗ \u00A0\x1b[0m\r\n");
}

TEST(DescriptorLine, AFlushStillEndsACommandItCuts) {
  TelnetConnection connection;
  PosixSerialPort port;
  ASSERT_TRUE(OpenOn(port, kInheritedTelnetSocket, connection.door));
  connection.Send(std::string{'x', kIac, kSb, kTerminalType, 0} + "AN");
  port.FlushInput();
  connection.Send("SI" + std::string{kIac, kSe} + "k");
  EXPECT_EQ(ReadAll(port), "k");
}

TEST(DescriptorLine, CloseAndReopenLeaveTheConnectionUp) {
  TelnetConnection connection;
  PosixSerialPort port;
  ASSERT_TRUE(OpenOn(port, kInheritedTelnetSocket, connection.door));
  port.Close();
  port.Close();
  ASSERT_TRUE(StillOpen(connection.door));
  // Neither direction was shut down: the BBS goes on talking to the caller.
  ASSERT_EQ(write(connection.door, "bbs", 3), 3);
  EXPECT_EQ(connection.Receive(3), "bbs");
  connection.Send("z");
  ASSERT_EQ(port.Open(0, 0, false), kDriverAnswered);
  EXPECT_EQ(ReadAll(port), "z");
}

int DoorWhoseCallerHangsUp() {
  InstallHangupSignals();
  TelnetConnection connection;
  PosixSerialPort port;
  if (!OpenOn(port, kInheritedTelnetSocket, connection.door)) return 1;
  connection.Send("bye");
  connection.HangUp();
  // What the caller sent before hanging up is still read; the hang-up shows after it.
  for (const char expected : std::string_view{"bye"}) {
    if (!port.ByteWaiting() || port.ReadByte() != expected) return 2;
  }
  if (!port.CarrierLost()) return 3;
  if (port.ByteWaiting() || !port.CarrierLossNoticed()) return 4;
  port.ClearCarrierLossNotice();
  port.SendText("nobody hears this");
  if (!port.CarrierLossNoticed()) return 5;
  port.Close();
  if (!StillOpen(connection.door)) return 6;
  return 0;
}

TEST(DescriptorLine, ACallerWhoHangsUpIsCarrierLoss) {
  EXPECT_EQ(RunInChild(DoorWhoseCallerHangsUp), 0);
}

int DoorSendingToAVanishedCaller() {
  InstallHangupSignals();
  TelnetConnection connection;
  PosixSerialPort port;
  if (!OpenOn(port, kInheritedTelnetSocket, connection.door)) return 1;
  connection.HangUp();
  port.SendText("nobody hears this");
  if (!port.CarrierLossNoticed() || !port.CarrierLost()) return 2;
  return 0;
}

TEST(DescriptorLine, SendingToAVanishedCallerIsCarrierLossNotDeath) {
  EXPECT_EQ(RunInChild(DoorSendingToAVanishedCaller), 0);
}

int DoorSignalledToHangUp() {
  InstallHangupSignals();
  TelnetConnection connection;
  PosixSerialPort port;
  if (!OpenOn(port, kInheritedTelnetSocket, connection.door)) return 1;
  raise(SIGHUP);
  if (!port.CarrierLost()) return 2;
  return 0;
}

TEST(DescriptorLine, SighupIsCarrierLoss) {
  EXPECT_EQ(RunInChild(DoorSignalledToHangUp), 0);
}

// A TCP connection on the loopback address whose caller's end resets it.
int DoorWhoseConnectionIsReset() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* named = reinterpret_cast<sockaddr*>(&address);
  if (bind(listener, named, length) != 0 || listen(listener, 1) != 0) return 1;
  if (getsockname(listener, named, &length) != 0) return 1;
  const int caller = socket(AF_INET, SOCK_STREAM, 0);
  if (connect(caller, named, length) != 0) return 2;
  const int door = accept(listener, nullptr, nullptr);
  PosixSerialPort port;
  if (!OpenOn(port, kInheritedTelnetSocket, door)) return 3;
  const linger abort{1, 0};
  setsockopt(caller, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(caller);
  if (!WaitReadable(door) || !port.CarrierLost()) return 4;
  port.Close();
  return StillOpen(door) ? 0 : 5;
}

TEST(DescriptorLine, AResetConnectionIsCarrierLoss) {
  EXPECT_EQ(RunInChild(DoorWhoseConnectionIsReset), 0);
}

TEST(DescriptorLine, ASerialDeviceIsInTheCallsModeUntilClose) {
  PseudoTerminal pty;
  const int device = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(device, 0);
  termios original{};
  tcgetattr(device, &original);
  PosixSerialPort port;
  ASSERT_TRUE(OpenOn(port, kInheritedSerialDevice, device));
  termios during{};
  tcgetattr(device, &during);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);

  // No telnet on a serial line: every byte goes through as it is.
  pty.Type("\xFF\r\n");
  ASSERT_TRUE(WaitReadable(port.PollDescriptor()));
  EXPECT_EQ(ReadAll(port), "\xFF\r\n");
  port.SendText("\xFFx");
  EXPECT_EQ(pty.Receive(2), "\xFFx");

  port.Close();
  termios after{};
  tcgetattr(device, &after);
  EXPECT_TRUE(SameSettings(after, original));
  EXPECT_TRUE(StillOpen(device));

  ASSERT_EQ(port.Open(0, 0, false), kDriverAnswered);
  pty.CloseMaster();
  EXPECT_TRUE(port.CarrierLost());
  port.Close();
  close(device);
}

// A descriptor that cannot be the caller's line, opened by the case and closed by the test.
struct BadHandleCase {
  const char* name;
  int16_t kind;
  std::function<int()> open;
};

void PrintTo(const BadHandleCase& c, std::ostream* out) {
  *out << c.name;
}

class DescriptorLineBadHandle : public ::testing::TestWithParam<BadHandleCase> {};

TEST_P(DescriptorLineBadHandle, ReportsTheDriverMissing) {
  const int descriptor = GetParam().open();
  const bool wasOpen = StillOpen(descriptor);
  PosixSerialPort port;
  port.UseInheritedDescriptor(GetParam().kind, descriptor, false);
  EXPECT_NE(port.Open(1, 0, false), kDriverAnswered);
  EXPECT_NE(port.Open(1, 0, true), kDriverAnswered) << "standard input is no stand-in";
  EXPECT_FALSE(port.CarrierLost());
  EXPECT_EQ(port.PollDescriptor(), -1);
  const std::optional<Failure> failure = port.OpenFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->path, "descriptor " + std::to_string(descriptor) + " of DOOR32.SYS");
  EXPECT_NE(failure->reason.find("with /FD on the command line the door takes the call on "
                                 "standard input and output"),
            std::string::npos)
      << failure->reason;
  port.Close();
  EXPECT_EQ(StillOpen(descriptor), wasOpen);
  if (wasOpen) close(descriptor);
}

// With /FD the call goes on standard input and output, a pseudo-terminal here, and the
// descriptor is left as it was.
TEST_P(DescriptorLineBadHandle, GivesWayToStandardInputAndOutputWhenAsked) {
  // First, so that it takes no descriptor number a case leaves closed.
  const PseudoTerminal pty;
  const int descriptor = GetParam().open();
  const bool wasOpen = StillOpen(descriptor);
  const int16_t kind = GetParam().kind;
  EXPECT_EQ(RunInChild([&] {
              PutOnStandardIo(pty.SlavePath());
              PosixSerialPort port;
              port.UseInheritedDescriptor(kind, descriptor, true);
              if (port.Open(1, 0, true) != kDriverAnswered) return 1;
              if (port.PollDescriptor() != STDIN_FILENO) return 2;
              port.SendText("\xFFok");
              if (pty.Receive(3) != "\xFFok") return 3;
              port.Close();
              return StillOpen(descriptor) == wasOpen ? 0 : 4;
            }),
            0);
  if (wasOpen) close(descriptor);
}

int ClosedDescriptor() {
  const int descriptor = dup(STDERR_FILENO);
  close(descriptor);
  return descriptor;
}

int ConnectedSocket() {
  int ends[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
  close(ends[1]);
  return ends[0];
}

int DatagramSocket() {
  int ends[2];
  socketpair(AF_UNIX, SOCK_DGRAM, 0, ends);
  close(ends[1]);
  return ends[0];
}

int UnconnectedSocket() {
  return socket(AF_INET, SOCK_STREAM, 0);
}

int ReadOnlyEndOfAPipe() {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  close(ends[1]);
  return ends[0];
}

int RegularFile() {
  char path[] = "/tmp/quorax-door32-XXXXXX";
  const int descriptor = mkstemp(path);
  unlink(path);
  return descriptor;
}

int Terminal() {
  static PseudoTerminal pty;
  return open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
}

INSTANTIATE_TEST_SUITE_P(
    Handles, DescriptorLineBadHandle,
    ::testing::Values(
        BadHandleCase{"Negative", kInheritedTelnetSocket, [] { return -1; }},
        BadHandleCase{"NotOpen", kInheritedTelnetSocket, ClosedDescriptor},
        BadHandleCase{"SerialNotOpen", kInheritedSerialDevice, ClosedDescriptor},
        BadHandleCase{"TelnetOnAFile", kInheritedTelnetSocket, RegularFile},
        BadHandleCase{"TelnetOnAPipe", kInheritedTelnetSocket, ReadOnlyEndOfAPipe},
        BadHandleCase{"TelnetOnATerminal", kInheritedTelnetSocket, Terminal},
        BadHandleCase{"TelnetOnAnUnconnectedSocket", kInheritedTelnetSocket, UnconnectedSocket},
        BadHandleCase{"TelnetOnADatagramSocket", kInheritedTelnetSocket, DatagramSocket},
        BadHandleCase{"SerialOnASocket", kInheritedSerialDevice, ConnectedSocket},
        BadHandleCase{"SerialOnAFile", kInheritedSerialDevice, RegularFile},
        BadHandleCase{"LocalKind", 0, ConnectedSocket},
        BadHandleCase{"UnknownKind", 3, ConnectedSocket}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorax
