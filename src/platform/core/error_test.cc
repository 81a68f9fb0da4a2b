/*
 * Checks the numbered run-time errors from raising to reporting: RaiseError throws a RunError,
 * Trap turns it back into its number, and RetryStep repeats a step or lets the error go on. The
 * tables compare texts and errno mappings with literal numbers instead of the enum names, so a
 * renumbered enumerator fails here. The line tests depend on the order in which scopes open and
 * close, because the current line is per-thread state that a RunError copies when it is
 * constructed.
 */
#include "platform/core/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace suite {
namespace {

TEST(RunErrorTest, CarriesNumberPlaceAndMessage) {
  RunError withPlace(kErrFileNotFound, "open file");
  EXPECT_EQ(withPlace.code(), 53);
  EXPECT_EQ(withPlace.place(), "open file");
  EXPECT_STREQ(withPlace.what(), "error 53: File not found (open file)");

  RunError withoutPlace(kErrOverflow, "");
  EXPECT_STREQ(withoutPlace.what(), "error 6: Overflow");

  // 99 has no entry in the text table, so the message takes the fallback text but keeps the number
  // and the place.
  RunError unknown(99, "X");
  EXPECT_STREQ(unknown.what(), "error 99: Unprintable error (X)");
}

TEST(RunErrorTest, RaiseAndTrap) {
  EXPECT_EQ(Trap([] { RaiseError(kErrDiskFull, "write file"); }), 61);
  // 0 can stand for success because no listed error has that number.
  EXPECT_EQ(Trap([] {}), 0);
  try {
    RaiseError(kErrBadRecordNumber, "read record");
    FAIL() << "RaiseError returned";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), 63);
    EXPECT_EQ(e.place(), "read record");
  }
}

TEST(ErrorTextTest, EveryNumberHasItsText) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {63, "Bad record number"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {69, "Communication-buffer overflow"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {73, "Advanced feature unavailable"},
      {74, "Rename across disks"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {0, "Unprintable error"},
      {66, "Unprintable error"},
      {-1, "Unprintable error"},
  };
  for (const auto& c : cases) {
    // ErrorText returns a string_view, so this compares characters, not pointers.
    EXPECT_EQ(ErrorText(c.code), c.text) << "error " << c.code;
  }
}

// 0 and EPROTONOSUPPORT have no row in the errno table and so get its default, 75.
TEST(ErrorFromErrnoTest, MapsSystemFailures) {
  const struct {
    int err;
    int code;
  } cases[] = {
      {ENOENT, 53},          {ENOTDIR, 76}, {ELOOP, 76},  {ENAMETOOLONG, 64}, {EACCES, 70},
      {EPERM, 70},           {EROFS, 70},   {EISDIR, 75}, {EBUSY, 75},        {EEXIST, 58},
      {EXDEV, 74},           {ENOSPC, 61},  {EDQUOT, 61}, {EFBIG, 61},        {EIO, 57},
      {EPIPE, 57},           {EMFILE, 67},  {ENFILE, 67}, {ENXIO, 68},        {ENODEV, 68},
      {ETIMEDOUT, 24},       {ENOMEM, 7},   {EBADF, 52},  {ENOMEDIUM, 71},    {0, 75},
      {EPROTONOSUPPORT, 75},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorFromErrno(c.err), c.code) << "errno " << c.err;
  }
}

TEST(ErrorLineTest, TheScopeOrThePlaceNumbersTheFailure) {
  // Hands back a copy of the error, whose line was fixed at the throw; ErrorLine can then be asked
  // about it after the handler has ended.
  auto raised = [](const char* place) {
    try {
      RaiseError(kErrDeviceFault, place);
    } catch (const RunError& e) {
      return e;
    }
    // Not reached, since RaiseError always throws; it only gives the lambda a return after the try
    // block.
    return RunError(0, "");
  };
  // Without a scope the place's name gives the number: the same for the same place, different
  // for another, always within what the report can show.
  int printerLine = ErrorLine(raised("printer"));
  EXPECT_EQ(ErrorLine(raised("printer")), printerLine);
  // Names are hashed into 32767 values, so two places can share a number in principle; this pair
  // does not.
  EXPECT_NE(ErrorLine(raised("serial port")), printerLine);
  for (const char* place : {"", "printer", "open file", "a much longer place name"}) {
    int line = ErrorLine(raised(place));
    EXPECT_GE(line, 1) << place;
    EXPECT_LE(line, 32767) << place;
  }
  {
    ErrorLineScope outer(1200);
    EXPECT_EQ(ErrorLine(raised("printer")), 1200);
    {
      ErrorLineScope inner(1250);
      EXPECT_EQ(ErrorLine(raised("printer")), 1250);
    }
    EXPECT_EQ(ErrorLine(raised("printer")), 1200);
    // The double blanks come from PrintedNumber, which puts a blank before and after a positive
    // number, next to the blanks of the fixed text.
    EXPECT_EQ(SystemErrorText(raised("printer")),
              "SYSTEM ERROR #  25  AT LINE #  1200 .  PRESS ANY KEY TO EXIT.");
  }
  // With both scopes closed the current line is 0 again, so the number comes from the place's name
  // once more.
  EXPECT_EQ(ErrorLine(raised("printer")), printerLine);
}

TEST(RetryStepTest, RunsTheStepAgainWhileTheUserPutsItRight) {
  int attempts = 0;
  std::vector<int> seen;
  RetryStep(
      [&] {
        // Attempt 1 raises 27, attempt 2 raises 24 and attempt 3 succeeds, so the recovery
        // function is called twice.
        if (++attempts < 3) RaiseError(attempts == 1 ? kErrOutOfPaper : kErrDeviceTimeout);
      },
      [&](const RunError& e) {
        seen.push_back(e.code());
        return true;
      });
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(seen, (std::vector<int>{kErrOutOfPaper, kErrDeviceTimeout}));

  // Declined, the error goes on to the handler after one attempt.
  attempts = 0;
  // The recovery function returns false for 53, so RetryStep rethrows and the outer Trap receives
  // the original number.
  EXPECT_EQ(Trap([&] {
              RetryStep(
                  [&] {
                    ++attempts;
                    RaiseError(kErrFileNotFound);
                  },
                  [](const RunError& e) { return e.code() != kErrFileNotFound; });
            }),
            kErrFileNotFound);
  EXPECT_EQ(attempts, 1);
}

TEST(CheckedDivideTest, ZeroDivisorAndOverflowRaise) {
  EXPECT_FLOAT_EQ(CheckedDivide(7.0f, 2.0f), 3.5f);
  EXPECT_FLOAT_EQ(CheckedDivide(-1.0f, 4.0f), -0.25f);
  EXPECT_DOUBLE_EQ(CheckedDivide(1.0, 3.0), 1.0 / 3.0);
  EXPECT_EQ(Trap([] { CheckedDivide(1.0f, 0.0f); }), kErrDivisionByZero);
  // Minus zero compares equal to zero, so it is caught by the divisor test as well.
  EXPECT_EQ(Trap([] { CheckedDivide(0.0f, -0.0f); }), kErrDivisionByZero);
  EXPECT_EQ(Trap([] { CheckedDivide(0.0, 0.0); }), kErrDivisionByZero);
  // The quotient, about 3E41, is past the float range of about 3.4E38 and becomes infinite from
  // two finite operands, which is what marks an overflow.
  EXPECT_EQ(Trap([] { CheckedDivide(3.0e38f, 1.0e-3f); }), kErrOverflow);
  EXPECT_EQ(CheckedDivide(1.0e-30f, 1.0e30f), 0.0f);  // underflow is not a failure
}

}  // namespace
}  // namespace suite
