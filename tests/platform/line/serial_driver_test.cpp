#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "platform/line/posix_serial_port.h"
#include "platform/process/hangup_signals.h"
#include "tests/harness/child_process.h"
#include "tests/harness/serial_pty.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::PutOnStandardIo;
using testing::RunInChild;
using testing::SameSettings;
using testing::StillOpen;
using testing::WaitReadable;

std::string ReadPipe(int descriptor, std::size_t count) {
  std::string text(count, '\0');
  if (!WaitReadable(descriptor)) return {};
  const ssize_t got = read(descriptor, text.data(), count);
  return got > 0 ? text.substr(0, static_cast<std::size_t>(got)) : std::string();
}

int DoorOnPseudoTerminal() {
  PseudoTerminal pty;
  PutOnStandardIo(pty.SlavePath());
  termios original{};
  tcgetattr(STDIN_FILENO, &original);
  PosixSerialPort port;
  if (port.Open(1, 0, true) != kDriverAnswered) return 1;
  termios during{};
  tcgetattr(STDIN_FILENO, &during);
  if (during.c_lflag & (ICANON | ECHO | ISIG)) return 2;
  if (during.c_oflag & OPOST) return 3;
  port.SendText("hi\n");
  if (pty.Receive(3) != "hi\n") return 4;
  pty.Type("k\r");
  if (!WaitReadable(port.PollDescriptor()) || !port.ByteWaiting()) return 5;
  if (port.ReadByte() != 'k' || port.ReadByte() != '\r' || port.ReadByte() != 0) return 6;
  port.Close();
  termios after{};
  tcgetattr(STDIN_FILENO, &after);
  if (!SameSettings(after, original)) return 7;
  if (!StillOpen(STDIN_FILENO) || !StillOpen(STDOUT_FILENO)) return 8;
  port.Open(1, 0, true);
  pty.CloseMaster();
  if (!port.CarrierLost() || port.ByteWaiting() || !port.CarrierLossNoticed()) return 9;
  return 0;
}

TEST(SerialDriverTest, UsesAPseudoTerminalOnStandardInputAndOutputInRawMode) {
  EXPECT_EQ(RunInChild(DoorOnPseudoTerminal), 0);
}

// Standard input and output on two pipes; the ends the BBS would hold.
struct BbsPipes {
  int toDoor = -1;
  int fromDoor = -1;
};

BbsPipes PipesOnStandardInputAndOutput() {
  int input[2];
  int output[2];
  if (pipe(input) != 0 || pipe(output) != 0) return {};
  dup2(input[0], STDIN_FILENO);
  dup2(output[1], STDOUT_FILENO);
  close(input[0]);
  close(output[1]);
  return {input[1], output[0]};
}

int DoorOnPipesUntilEndOfFile() {
  const BbsPipes bbs = PipesOnStandardInputAndOutput();
  PosixSerialPort port;
  if (port.Open(3, 0, true) != kDriverAnswered) return 1;
  // A blocking pipe with nothing in it must not hold up the door.
  if (port.ByteWaiting() || port.ReadByte() != 0) return 2;
  if (write(bbs.toDoor, "z", 1) != 1 || !port.ByteWaiting() || port.ReadByte() != 'z') return 3;
  port.SendText("out");
  if (ReadPipe(bbs.fromDoor, 3) != "out") return 4;
  close(bbs.toDoor);
  if (!port.CarrierLost() || port.ByteWaiting() || !port.CarrierLossNoticed()) return 5;
  port.Close();
  if (!StillOpen(STDIN_FILENO) || !StillOpen(STDOUT_FILENO)) return 6;
  return 0;
}

TEST(SerialDriverTest, EndOfFileOnStandardInputIsCarrierLoss) {
  EXPECT_EQ(RunInChild(DoorOnPipesUntilEndOfFile), 0);
}

int DoorWhoseListenerLeaves() {
  InstallHangupSignals();
  const BbsPipes bbs = PipesOnStandardInputAndOutput();
  PosixSerialPort port;
  if (port.Open(1, 0, true) != kDriverAnswered) return 1;
  close(bbs.fromDoor);
  port.SendText("nobody hears this");
  if (!port.CarrierLossNoticed() || !port.CarrierLost()) return 2;
  return 0;
}

TEST(SerialDriverTest, SendingToAClosedOutputIsCarrierLossNotDeath) {
  EXPECT_EQ(RunInChild(DoorWhoseListenerLeaves), 0);
}

int DoorWhoseListenerStopsReading() {
  const BbsPipes bbs = PipesOnStandardInputAndOutput();
  PosixSerialPort port(std::chrono::milliseconds(100));
  if (port.Open(1, 0, true) != kDriverAnswered) return 1;
  // More than the pipe holds: the send stalls once it is full, on a descriptor that blocks.
  port.SendText(std::string(1 << 20, 'x'));
  if (!port.CarrierLossNoticed() || !port.CarrierLost()) return 2;
  // The descriptor blocks again once the call is over, as the BBS gave it.
  port.Close();
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return 3;
  close(bbs.fromDoor);
  return 0;
}

TEST(SerialDriverTest, ASendToAListenerThatStoppedReadingEndsAsACarrierLoss) {
  EXPECT_EQ(RunInChild(DoorWhoseListenerStopsReading), 0);
}

int DoorWhoseCallerStopsReading() {
  PseudoTerminal pty;
  PutOnStandardIo(pty.SlavePath());
  PosixSerialPort port(std::chrono::milliseconds(100));
  if (port.Open(1, 0, true) != kDriverAnswered) return 1;
  // A terminal takes part of a write and would block for the rest: the write must not wait.
  port.SendText(std::string(1 << 20, 'x'));
  if (!port.CarrierLossNoticed() || !port.CarrierLost()) return 2;
  return 0;
}

TEST(SerialDriverTest, ASendToACallerWhoStoppedReadingEndsAsACarrierLoss) {
  EXPECT_EQ(RunInChild(DoorWhoseCallerStopsReading), 0);
}

struct UnusableCase {
  const char* name;
  std::function<void()> breakStandardStreams;
};

void PrintTo(const UnusableCase& c, std::ostream* out) {
  *out << c.name;
}

class SerialDriverUnusableTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(SerialDriverUnusableTest, DoesNotAnswer) {
  const auto& breakStreams = GetParam().breakStandardStreams;
  EXPECT_EQ(RunInChild([&] {
              PipesOnStandardInputAndOutput();
              breakStreams();
              PosixSerialPort port;
              if (port.Open(1, 0, true) == kDriverAnswered) return 1;
              if (port.CarrierLost() || port.PollDescriptor() != -1) return 2;
              return 0;
            }),
            0);
}

void SwapStandardStreams() {
  const int input = dup(STDIN_FILENO);
  dup2(STDOUT_FILENO, STDIN_FILENO);
  dup2(input, STDOUT_FILENO);
  close(input);
}

INSTANTIATE_TEST_SUITE_P(Streams, SerialDriverUnusableTest,
                         ::testing::Values(UnusableCase{"InputClosed", [] { close(STDIN_FILENO); }},
                                           UnusableCase{"OutputClosed",
                                                        [] { close(STDOUT_FILENO); }},
                                           UnusableCase{"WrongWayRound", SwapStandardStreams}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorax
