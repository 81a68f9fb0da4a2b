/*
 * Checks the settings parser on its own and the port against a pseudo-terminal. The fixture
 * creates the pair; a test puts the slave's name into a SUITE_COM variable, so that Open picks it
 * up, and can then look at the master for the bytes sent and the terminal settings. Failures are
 * checked by comparing what Trap returns with the expected error code.
 */
#include "platform/files/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/core/error.h"
#include "platform/core/test_support.h"

namespace suite {
namespace {

using test_support::ScopedEnv;

// The far end of a pseudo-terminal stands in for the plotter.
class SerialPortTest : public ::testing::Test {
 protected:
  // grantpt and unlockpt must come before the slave end is opened. ptsname returns a buffer that a
  // later call may overwrite, so its text is copied.
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_ = ::ptsname(master_);
  }
  void TearDown() override { ::close(master_); }

  // Stops after two seconds without data or on a failed read and returns what has arrived, so that
  // lost bytes fail the comparison instead of hanging the test.
  std::string ReadFromMaster(size_t count) {
    std::string got;
    while (got.size() < count) {
      struct pollfd p = {master_, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      char buf[256];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  int master_ = -1;
  std::string slave_;
};

TEST(SerialSpecTest, ReadsTheSettings) {
  const struct {
    const char* text;
    int port;
    long baud;
    char parity;
    int dataBits, stopBits, timeoutMs;
  } cases[] = {
      {"COM1:9600,S,7,1,RS,CS65535,DS,CD", 1, 9600, 'S', 7, 1, 65535},
      {"COM2:1200,N,8,2", 2, 1200, 'N', 8, 2, 1000},
      {" com1: 19200 , o , 7 , 1 , cs0 , lf ", 1, 19200, 'O', 7, 1, 0},
      {"COM1:", 1, 300, 'E', 7, 1, 1000},
      {"COM1:,,8", 1, 300, 'E', 8, 1, 1000},
      {"COM3:2400,M,5,1,CS,DS0,CD0,OP100,PE,ASC,BIN,RB512,TB512", 3, 2400, 'M', 5, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SerialSettings s = ParseSerialSettings(c.text);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.baud, c.baud);
    EXPECT_EQ(s.parity, c.parity);
    EXPECT_EQ(s.dataBits, c.dataBits);
    EXPECT_EQ(s.stopBits, c.stopBits);
    EXPECT_EQ(s.timeoutMs, c.timeoutMs);
  }
  // CS70000 exceeds the limit of 65535, RS5 gives a number to an option that takes none, and COM1
  // lacks its colon.
  for (const char* text :
       {"COM1:9601", "COM1:9600,X", "COM1:9600,N,9", "COM1:9600,N,8,3", "COM1:9600,N,8,1,ZZ",
        "COM1:9600,N,8,1,CS70000", "COM1:9600,N,8,1,RS5", "COM1:9600,N,8,1,CS-5",
        "LPT1:", "COM0:9600", "COM1", "COM1:fast", "COM1:9600,NN"}) {
    EXPECT_EQ(Trap([&] { ParseSerialSettings(text); }), kErrBadFileName) << text;
  }
}

TEST_F(SerialPortTest, SendsBytesUnchangedWithTheLineSettings) {
  ScopedEnv env("SUITE_COM1", slave_);
  SerialPort port;
  port.Open("COM1:9600,S,7,1,RS,CS65535,DS,CD");
  ASSERT_TRUE(port.IsOpen());

  // A pseudo-terminal keeps the speed, the stop bits and the parity kind, but always frames
  // eight bits without parity.
  struct termios tio;
  // On Linux the master's terminal calls report the settings of the slave side, so they show what
  // Open applied.
  ASSERT_EQ(::tcgetattr(master_, &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_TRUE(tio.c_cflag & CMSPAR);
  EXPECT_FALSE(tio.c_cflag & PARODD);
  EXPECT_FALSE(tio.c_cflag & CSTOPB);
  EXPECT_FALSE(tio.c_cflag & CRTSCTS);
  EXPECT_TRUE(tio.c_cflag & CLOCAL);
  EXPECT_FALSE(tio.c_iflag & IXON);
  EXPECT_FALSE(tio.c_oflag & OPOST);
  EXPECT_FALSE(tio.c_lflag & ECHO);

  // With output processing on, the \n would arrive as \r\n, so an exact match shows that the line
  // is raw.
  const std::string hpgl = "IN;SP1;PU0,0;\n\r\x03";
  port.Write(hpgl);
  EXPECT_EQ(ReadFromMaster(hpgl.size()), hpgl);
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(Trap([&] { port.Write("x"); }), kErrBadFileNumber);

  ScopedEnv second("SUITE_COM2", slave_);
  // The same object serves again after Close, and the new settings must replace the old: M adds
  // PARODD to CMSPAR, and two stop bits set CSTOPB.
  port.Open("COM2:1200,M,8,2");
  ASSERT_EQ(::tcgetattr(master_, &tio), 0);
  EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B1200));
  EXPECT_TRUE(tio.c_cflag & CMSPAR);
  EXPECT_TRUE(tio.c_cflag & PARODD);
  EXPECT_TRUE(tio.c_cflag & CSTOPB);
  EXPECT_EQ(Trap([&] { port.Open("COM2:1200,M,8,2"); }), kErrFileAlreadyOpen);
}

TEST_F(SerialPortTest, RefusesBadSettingsAndMissingDevices) {
  ScopedEnv env("SUITE_COM1", slave_);
  {
    SerialPort port;
    EXPECT_EQ(Trap([&] { port.Open("COM1:9601,S,7,1"); }), kErrBadFileName);
    EXPECT_FALSE(port.IsOpen());
  }
  SerialPort port;
  {
    ScopedEnv missing("SUITE_COM1", "/nonexistent/ttyS0");
    EXPECT_EQ(Trap([&] { port.Open("COM1:9600,S,7,1"); }), kErrDeviceUnavailable);
  }
  {
    // /dev/null opens, but tcgetattr fails on it since it is no terminal, so this takes the path
    // that closes the descriptor again.
    ScopedEnv notTty("SUITE_COM1", "/dev/null");
    EXPECT_EQ(Trap([&] { port.Open("COM1:9600,S,7,1"); }), kErrDeviceUnavailable);
  }
  {
    // Opening a directory for writing fails with EISDIR, which is not a permission error, so the
    // device counts as unavailable.
    ScopedEnv folder("SUITE_COM1", "/");
    EXPECT_EQ(Trap([&] { port.Open("COM1:9600,S,7,1"); }), kErrDeviceUnavailable);
  }
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, AStalledLineTimesOut) {
  ScopedEnv env("SUITE_COM1", slave_);
  SerialPort port;
  port.Open("COM1:9600,S,7,1,CS100");
  // Nobody reads the far end: its buffer fills and the port gives up after 100 ms.
  EXPECT_EQ(Trap([&] {
              for (int i = 0; i < 1000; ++i) port.Write(std::string(4096, 'x'));
            }),
            kErrDeviceTimeout);
}

}  // namespace
}  // namespace suite
