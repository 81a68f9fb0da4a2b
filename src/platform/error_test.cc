/*
 * Pins down the error layer with GoogleTest. RunError must build its message from a number, that
 * number's text and an optional place; RaiseError must throw it, and Trap must turn it back into a
 * plain number. Two tables then check the lookups, number to text and errno to number, so a
 * changed number or wording fails here by name.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace suite {
namespace {

TEST(RunErrorTest, CarriesNumberPlaceAndMessage) {
  RunError withPlace(kErrFileNotFound, "OPEN");
  EXPECT_EQ(withPlace.code(), 53);
  EXPECT_EQ(withPlace.place(), "OPEN");
  EXPECT_STREQ(withPlace.what(), "error 53: File not found (OPEN)");

  // An empty place drops the parentheses too, instead of leaving "()" at the end.
  RunError withoutPlace(kErrOverflow, "");
  EXPECT_STREQ(withoutPlace.what(), "error 6: Overflow");

  // A number without a text of its own still appears in the message; only the wording falls back.
  RunError unknown(99, "X");
  EXPECT_STREQ(unknown.what(), "error 99: Unprintable error (X)");
}

TEST(RunErrorTest, RaiseAndTrap) {
  EXPECT_EQ(Trap([] { RaiseError(kErrDiskFull, "PRINT #"); }), 61);
  // 0 is what Trap gives when nothing was raised.
  EXPECT_EQ(Trap([] {}), 0);
  try {
    RaiseError(kErrBadRecordNumber, "GET");
    FAIL() << "RaiseError returned";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), 63);
    EXPECT_EQ(e.place(), "GET");
  }
}

TEST(ErrorTextTest, EveryNumberHasItsText) {
  // The last three rows, 0, 66 and -1, check the fallback text for numbers outside the list.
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
    EXPECT_EQ(ErrorText(c.code), c.text) << "error " << c.code;
  }
}

TEST(ErrorFromErrnoTest, MapsSystemFailures) {
  // 0 and EPROTONOSUPPORT expect 75, the number for an errno with no closer match.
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

}  // namespace
}  // namespace suite
