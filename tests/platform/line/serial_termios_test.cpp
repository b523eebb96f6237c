#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/ioctl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/line/posix_serial_port.h"
#include "platform/line/termios_line.h"
#include "platform/process/hangup_signals.h"
#include "platform/process/system_clock.h"
#include "tests/harness/serial_pty.h"

namespace quorax {
namespace {

using testing::PseudoTerminal;
using testing::SameSettings;
using testing::WaitReadable;

// Sets or removes an environment variable for one test and puts the old value back after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

struct DevicePathCase {
  int16_t port;
  const char* variable;
  const char* value;
  const char* expected;
};

void PrintTo(const DevicePathCase& c, std::ostream* out) {
  *out << "port " << c.port << ", " << c.variable;
  if (c.value == nullptr) {
    *out << " unset";
  } else if (*c.value == '\0') {
    *out << " empty";
  } else {
    *out << '=' << c.value;
  }
}

class ComDevicePathTest : public ::testing::TestWithParam<DevicePathCase> {};

TEST_P(ComDevicePathTest, NamesTheDeviceOfThePort) {
  const DevicePathCase& c = GetParam();
  const ScopedEnvironment environment(c.variable, c.value);
  EXPECT_EQ(ComDevicePath(c.port), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Ports, ComDevicePathTest,
                         ::testing::Values(DevicePathCase{1, "COM1", nullptr, "/dev/ttyS0"},
                                           DevicePathCase{2, "COM2", "/dev/ttyUSB0",
                                                          "/dev/ttyUSB0"},
                                           DevicePathCase{2, "COM2", "", "/dev/ttyS1"},
                                           DevicePathCase{2, "COM3", "/dev/ttyUSB0", "/dev/ttyS1"},
                                           DevicePathCase{15, "COM15", nullptr, "/dev/ttyS14"},
                                           DevicePathCase{0, "COM0", "/dev/ttyUSB0", ""},
                                           DevicePathCase{16, "COM16", "/dev/ttyUSB0", ""},
                                           DevicePathCase{-1, "COM1", nullptr, ""}));

TEST(SerialClosedTest, APortNeverOpenedDoesNothingAndHasNoCarrierLoss) {
  PosixSerialPort port;
  EXPECT_FALSE(port.CarrierLost());
  EXPECT_FALSE(port.ByteWaiting());
  EXPECT_EQ(port.ReadByte(), 0);
  port.SendText("lost");
  port.FlushInput();
  EXPECT_FALSE(port.CarrierLossNoticed());
  EXPECT_EQ(port.PollDescriptor(), -1);
  port.Close();
  port.Close();
}

struct UnreachableCase {
  const char* name;
  int16_t port;
  const char* device;
};

void PrintTo(const UnreachableCase& c, std::ostream* out) {
  *out << c.name;
}

class SerialUnreachableTest : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(SerialUnreachableTest, ReportsCarrierLostUntilClosed) {
  const ScopedEnvironment environment("COM5", GetParam().device);
  PosixSerialPort port;
  EXPECT_EQ(port.Open(GetParam().port, 0, false), 0);
  EXPECT_TRUE(port.CarrierLost());
  EXPECT_EQ(port.PollDescriptor(), -1);
  EXPECT_FALSE(port.ByteWaiting());
  EXPECT_TRUE(port.CarrierLossNoticed());
  port.ClearCarrierLossNotice();
  port.SendText("x");
  EXPECT_TRUE(port.CarrierLossNoticed());
  port.Close();
  EXPECT_FALSE(port.CarrierLost());
}

INSTANTIATE_TEST_SUITE_P(Devices, SerialUnreachableTest,
                         ::testing::Values(UnreachableCase{"Missing", 5, "/nonexistent/ttyQ9"},
                                           UnreachableCase{"NotATerminal", 5, "/dev/null"},
                                           UnreachableCase{"PortTooHigh", 16, "/dev/null"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct OpenFailureCase {
  const char* name;
  int16_t port;
  const char* device;
  Failure failure;
};

void PrintTo(const OpenFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class SerialOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(SerialOpenFailureTest, NamesTheDeviceAndTheReasonUntilClosed) {
  const ScopedEnvironment environment("COM5", GetParam().device);
  PosixSerialPort port;
  port.Open(GetParam().port, 0, false);
  const std::optional<Failure> failure = port.OpenFailure();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->code, GetParam().failure.code);
  EXPECT_EQ(failure->path, GetParam().failure.path);
  EXPECT_EQ(failure->reason, GetParam().failure.reason);
  port.Close();
  EXPECT_FALSE(port.OpenFailure().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SerialOpenFailureTest,
    ::testing::Values(OpenFailureCase{"Missing",
                                      5,
                                      "/nonexistent/ttyQ9",
                                      {failure_code::kPathNotFound, 0, "/nonexistent/ttyQ9",
                                       "No such file or directory"}},
                      OpenFailureCase{"NotATerminal",
                                      5,
                                      "/dev/null",
                                      {failure_code::kPathFileAccessError, 0, "/dev/null",
                                       "Inappropriate ioctl for device"}},
                      OpenFailureCase{"PortTooHigh",
                                      16,
                                      "/dev/null",
                                      {failure_code::kDeviceUnavailable, 0, "COM16",
                                       "no device: COM ports go from 1 to 15"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SerialOpenFailure, NoneWhenTheDeviceOpens) {
  PseudoTerminal pty;
  const ScopedEnvironment environment("COM5", pty.SlavePath().c_str());
  PosixSerialPort port;
  port.Open(5, 0, false);
  EXPECT_FALSE(port.OpenFailure().has_value());
}

// COM5 on the slave of a pseudo-terminal whose settings look like a BBS's modem line.
class SerialTermiosTest : public ::testing::Test {
 protected:
  SerialTermiosTest() : environment_("COM5", pty_.SlavePath().c_str()) {
    // A descriptor of our own keeps the slave and its settings alive between opens.
    observer_ = open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    termios modem{};
    tcgetattr(observer_, &modem);
    modem.c_cflag = (modem.c_cflag & ~(CSIZE | CRTSCTS)) | CS7 | PARENB | HUPCL | CREAD;
    cfsetspeed(&modem, B2400);
    tcsetattr(observer_, TCSANOW, &modem);
    tcgetattr(observer_, &original_);
  }
  ~SerialTermiosTest() override { close(observer_); }

  termios Current() const {
    termios now{};
    tcgetattr(observer_, &now);
    return now;
  }

  // Waits until typed bytes have reached the port's side of the pseudo-terminal.
  void TypeAndWait(std::string_view bytes) {
    pty_.Type(bytes);
    ASSERT_TRUE(WaitReadable(port_.PollDescriptor()));
  }

  // The caller sends XOFF; waits until the line has stopped its output for it.
  void HoldOutput() {
    pty_.Type("\x13");
    for (int tries = 0; tries < 2000; ++tries) {
      pollfd entry{observer_, POLLOUT, 0};
      if (poll(&entry, 1, 0) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "XOFF did not stop the output";
  }

  // Waits until `count` typed bytes sit unread in the slave's input queue.
  bool WaitQueued(int count) const {
    for (int tries = 0; tries < 2000; ++tries) {
      int queued = 0;
      if (ioctl(observer_, FIONREAD, &queued) == 0 && queued >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  PseudoTerminal pty_;
  ScopedEnvironment environment_;
  int observer_ = -1;
  termios original_{};
  PosixSerialPort port_;
};

TEST_F(SerialTermiosTest, OpensTheDeviceNamedForThePort) {
  EXPECT_EQ(port_.Open(5, 0, false), 0);
  EXPECT_FALSE(port_.CarrierLost());
  EXPECT_GE(port_.PollDescriptor(), 0);
  EXPECT_FALSE(port_.ByteWaiting());
  EXPECT_FALSE(port_.CarrierLossNoticed());
}

TEST_F(SerialTermiosTest, SetsRawModeAndFlowControlKeepingSpeedAndFormat) {
  port_.Open(5, 0, false);
  const termios mode = Current();
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(mode.c_oflag & OPOST, 0u);
  EXPECT_EQ(mode.c_iflag & (ICRNL | ISTRIP | INLCR | IGNCR), 0u);
  EXPECT_EQ(mode.c_iflag & (IXON | IXOFF), tcflag_t{IXON | IXOFF});
  EXPECT_EQ(mode.c_cflag & (CRTSCTS | CREAD), tcflag_t{CRTSCTS | CREAD});
  EXPECT_EQ(mode.c_cflag & HUPCL, 0u);
  EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB), original_.c_cflag & (CSIZE | PARENB));
  EXPECT_EQ(cfgetospeed(&mode), B2400);
}

TEST_F(SerialTermiosTest, CloseRestoresTheSettingsButNeverHangUpOnClose) {
  port_.Open(5, 0, false);
  port_.Close();
  termios expected = original_;
  expected.c_cflag &= ~HUPCL;
  EXPECT_TRUE(SameSettings(Current(), expected));
  port_.Close();
  EXPECT_TRUE(SameSettings(Current(), expected));
}

TEST_F(SerialTermiosTest, DestroyingThePortReleasesTheLine) {
  {
    PosixSerialPort port;
    port.Open(5, 0, false);
    EXPECT_FALSE(SameSettings(Current(), original_));
  }
  EXPECT_EQ(Current().c_lflag, original_.c_lflag);
}

TEST_F(SerialTermiosTest, SendsEveryByteUnchanged) {
  port_.Open(5, 0, false);
  const std::string text("one\ntwo\r\n\xB0\xDB\x1B[2J\0end", 16);
  port_.SendText(text);
  EXPECT_EQ(pty_.Receive(text.size()), text);
  EXPECT_FALSE(port_.CarrierLossNoticed());
}

TEST_F(SerialTermiosTest, SendsALongTextWhileTheCallerReadsSlowly) {
  port_.Open(5, 0, false);
  std::string text;
  for (int i = 0; i < 100000; ++i) text.push_back(static_cast<char>('A' + i % 26));
  std::string received;
  std::thread caller([&] { received = pty_.Receive(text.size()); });
  port_.SendText(text);
  caller.join();
  EXPECT_EQ(received, text);
}

TEST_F(SerialTermiosTest, ReadsTypedBytesThenZeroWhenNoneWait) {
  port_.Open(5, 0, false);
  TypeAndWait("a\r\x03\xFF");
  ASSERT_TRUE(port_.ByteWaiting());
  std::string read;
  for (int i = 0; i < 4; ++i) read.push_back(static_cast<char>(port_.ReadByte()));
  EXPECT_EQ(read, "a\r\x03\xFF");
  EXPECT_EQ(port_.ReadByte(), 0);
  EXPECT_FALSE(port_.ByteWaiting());
}

TEST_F(SerialTermiosTest, AWaitEndsAtOnceForBytesAlreadyTakenIn) {
  port_.Open(5, 0, false);
  TypeAndWait("ab");
  ASSERT_EQ(port_.ReadByte(), 'a');
  // 'b' now sits in the port, not in the device: only the port can tell a wait about it.
  SystemClock clock;
  const std::array<const WakeSource*, 1> sources{&port_};
  const auto start = std::chrono::steady_clock::now();
  clock.WaitUntil(clock.Now() + std::chrono::seconds(2), sources);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(port_.ReadByte(), 'b');
}

TEST_F(SerialTermiosTest, FlushInputDiscardsReadAndUnreadBytes) {
  port_.Open(5, 0, false);
  TypeAndWait("buffered");
  ASSERT_TRUE(port_.ByteWaiting());
  pty_.Type("pending");
  ASSERT_TRUE(WaitQueued(7));
  port_.FlushInput();
  EXPECT_FALSE(port_.ByteWaiting());
  EXPECT_EQ(port_.ReadByte(), 0);
  TypeAndWait("k");
  EXPECT_EQ(port_.ReadByte(), 'k');
}

TEST_F(SerialTermiosTest, HangUpOfTheOtherSideIsCarrierLoss) {
  port_.Open(5, 0, false);
  pty_.CloseMaster();
  EXPECT_TRUE(port_.CarrierLost());
  EXPECT_EQ(port_.PollDescriptor(), -1);
  EXPECT_FALSE(port_.ByteWaiting());
  EXPECT_TRUE(port_.CarrierLossNoticed());
  port_.ClearCarrierLossNotice();
  port_.SendText("gone");
  EXPECT_TRUE(port_.CarrierLossNoticed());
}

TEST_F(SerialTermiosTest, BytesTakenInBeforeAHangUpAreReadFirst) {
  port_.Open(5, 0, false);
  TypeAndWait("bye");
  ASSERT_EQ(port_.ReadByte(), 'b');
  pty_.CloseMaster();
  std::string rest;
  while (port_.ByteWaiting()) rest.push_back(static_cast<char>(port_.ReadByte()));
  EXPECT_EQ(rest, "ye");
  EXPECT_TRUE(port_.CarrierLost());
  EXPECT_TRUE(port_.CarrierLossNoticed());
}

TEST_F(SerialTermiosTest, SendingToAHungUpLineStopsAndRaisesTheNotice) {
  port_.Open(5, 0, false);
  pty_.CloseMaster();
  port_.SendText("gone");
  EXPECT_TRUE(port_.CarrierLossNoticed());
}

TEST_F(SerialTermiosTest, ReopeningDropsWhatTheEarlierOpenReceived) {
  port_.Open(5, 0, false);
  TypeAndWait("old");
  ASSERT_TRUE(port_.ByteWaiting());
  port_.Open(5, 0, false);
  EXPECT_FALSE(port_.CarrierLost());
  EXPECT_EQ(port_.ReadByte(), 0);
}

TEST_F(SerialTermiosTest, HangupSignalIsCarrierLoss) {
  InstallHangupSignals();
  port_.Open(5, 0, false);
  raise(SIGHUP);
  EXPECT_TRUE(port_.CarrierLost());
  EXPECT_FALSE(port_.ByteWaiting());
  EXPECT_TRUE(port_.CarrierLossNoticed());
  ResetHangupSignalled();
  EXPECT_FALSE(port_.CarrierLost());
}

TEST_F(SerialTermiosTest, AHangupSignalEndsASendHeldByFlowControl) {
  InstallHangupSignals();
  port_.Open(5, 0, false);
  HoldOutput();
  const pthread_t door = pthread_self();
  std::atomic<bool> sent{false};
  std::thread bbs([&] {
    while (!sent) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      pthread_kill(door, SIGHUP);
    }
  });
  const auto start = std::chrono::steady_clock::now();
  port_.SendText(std::string(100000, 'x'));
  sent = true;
  bbs.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_TRUE(port_.CarrierLossNoticed());
  ResetHangupSignalled();
}

TEST_F(SerialTermiosTest, ASendHeldPastTheStallLimitEndsTheCallAsACarrierLoss) {
  constexpr std::chrono::milliseconds kLimit{100};
  PosixSerialPort port(kLimit);
  port.Open(5, 0, false);
  HoldOutput();
  const auto start = std::chrono::steady_clock::now();
  port.SendText("held");
  const auto held = std::chrono::steady_clock::now() - start;
  EXPECT_GE(held, kLimit);
  EXPECT_LT(held, std::chrono::milliseconds(2000));
  EXPECT_TRUE(port.CarrierLossNoticed());
  EXPECT_TRUE(port.CarrierLost());
  // The call is over: later sends, the farewell among them, stop at once.
  port.ClearCarrierLossNotice();
  const auto again = std::chrono::steady_clock::now();
  port.SendText("more");
  EXPECT_LT(std::chrono::steady_clock::now() - again, kLimit);
  EXPECT_TRUE(port.CarrierLossNoticed());
  pty_.Type("\x11");
  EXPECT_FALSE(WaitReadable(pty_.Master(), std::chrono::milliseconds(50)));
  port.Close();
  EXPECT_FALSE(port.CarrierLost());
}

TEST_F(SerialTermiosTest, AHoldShorterThanTheStallLimitOnlyDelaysTheSend) {
  PosixSerialPort port(std::chrono::milliseconds(1000));
  port.Open(5, 0, false);
  HoldOutput();
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty_.Type("\x11");  // XON
  });
  port.SendText("late");
  caller.join();
  EXPECT_FALSE(port.CarrierLossNoticed());
  EXPECT_EQ(pty_.Receive(4), "late");
}

TEST_F(SerialTermiosTest, APseudoTerminalHasNoModemLinesToLower) {
  // Closing leaves DTR alone; on a device without modem lines there is nothing to read back,
  // so the test only shows that the open did not depend on them.
  int lines = 0;
  EXPECT_NE(ioctl(observer_, TIOCMGET, &lines), 0);
  port_.Open(5, 0, false);
  EXPECT_FALSE(port_.CarrierLost());
}

}  // namespace
}  // namespace quorax
