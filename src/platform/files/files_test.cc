/*
 * Runs the readers, writers, record files and name functions against real files and compares exact
 * items, bytes and error numbers. Tests on the fixture prepare files with WriteRaw and look at
 * results with ReadRaw, so the code under test is not its own only witness. Trap turns a raised
 * error into its number and gives 0 when nothing is raised, so failures compare like values. The
 * devices /dev/zero and /dev/full supply endless input and a full disk, and the tests that use
 * them need a system that has both.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/test_support.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  // Must stay declared before dir_, whose initializer reads its path: members are initialized in
  // order of declaration.
  test_support::TempFolder folder_{"files-test"};
  std::string dir_ = folder_.path();

  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void WriteRaw(const std::string& name, const std::string& bytes) const {
    folder_.Write(name, bytes);
  }
  std::string ReadRaw(const std::string& name) const { return folder_.Read(name); }
  std::vector<std::string> Names() const { return folder_.Names(); }
};

using test_support::ScopedChdir;
using test_support::ScopedEnv;

// ---------------------------------------------------------------------------------------------
// Reading items and lines

TEST_F(FilesTest, ReadsItemsOfEveryForm) {
  // Each case holds a whole file and the items expected from it. In "blanks and commas" the outer
  // blanks go, the comma inside the quotes stays, and junk is dropped up to the next comma. The
  // last case splits its literal because the digits 34 would otherwise be read as part of the \x1a
  // escape.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"sample file",
       "\"SAMPLE\"\r\n3\r\n\"1.5\"\r\n\"\"\r\n\"-2\"\r\n",
       {"SAMPLE", "3", "1.5", "", "-2"}},
      {"LF line ends", "\"SAMPLE\"\n00005\n\" 2.5\"\n", {"SAMPLE", "00005", " 2.5"}},
      {"blanks and commas", "  a b \t,  \"q, r\" junk ,x\r\n", {"a b", "q, r", "x"}},
      {"DIF header", "TABLE\r\n0,1\r\n\"\"\r\n", {"TABLE", "0", "1", ""}},
      {"empty unquoted items", "a,,b\r\n\r\nc", {"a", "", "b", "", "c"}},
      {"no final line end", "a,b", {"a", "b"}},
      {"quote left open", "\"abc, d\r\ne", {"abc, d", "e"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"Ctrl-Z ends the file", "1,2\r\n\x1a\"ignored\"\r\n", {"1", "2"}},
      {"Ctrl-Z inside an item",
       "12\x1a"
       "34",
       {"12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("items", c.bytes);
    TextReader reader;
    reader.Open(Path("items"));
    for (const std::string& expected : c.items) {
      // Stops the test before ReadItem could raise; it also shows that asking for the end consumes
      // nothing.
      ASSERT_FALSE(reader.AtEnd());
      EXPECT_EQ(reader.ReadItem(), expected);
    }
    EXPECT_TRUE(reader.AtEnd());
    // The end is lasting: a refused read moves nothing, so ReadLine is refused in the same way.
    EXPECT_EQ(Trap([&] { reader.ReadItem(); }), kErrInputPastEnd);
    EXPECT_EQ(Trap([&] { reader.ReadLine(); }), kErrInputPastEnd);
  }
}

// One line end may remain, two may not, since the second closes an empty line that is still an
// item. A lone comma likewise has an empty item before it. Text after the mark does not count.
TEST_F(FilesTest, AtEndAllowsOnlyALineEndAndTheMark) {
  const struct {
    std::string bytes;
    bool atEnd;
  } cases[] = {
      {"", true},   {"\r\n", true},      {"\n", true},
      {"\r", true}, {"\x1a", true},      {"\r\n\x1a junk", true},
      {" ", false}, {"\r\n\r\n", false}, {"\n\n", false},
      {",", false},
  };
  for (const auto& c : cases) {
    // Prints the bytes in escaped form, as most of these cases would be invisible in a failure
    // message.
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    WriteRaw("end", c.bytes);
    TextReader reader;
    reader.Open(Path("end"));
    EXPECT_EQ(reader.AtEnd(), c.atEnd);
  }
}

// Both kinds of read share one position. "SAMPLE" takes its comma with it and 7 takes its CR LF,
// so the next ReadLine begins at "last". Lines keep the blanks that items would lose.
TEST_F(FilesTest, ReadsLinesAndItemsTogether) {
  WriteRaw("lines", "first, with comma \r\n  second\n\"SAMPLE\",7\r\nlast");
  TextReader reader;
  reader.Open(Path("lines"));
  EXPECT_EQ(reader.ReadLine(), "first, with comma ");
  EXPECT_EQ(reader.ReadLine(), "  second");
  EXPECT_EQ(reader.ReadItem(), "SAMPLE");
  EXPECT_EQ(reader.ReadItem(), "7");
  EXPECT_EQ(reader.ReadLine(), "last");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(Trap([&] { reader.ReadLine(); }), kErrInputPastEnd);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  // A closed reader reports the bad file number, not the end of input, because AtEnd checks for an
  // open file first.
  EXPECT_EQ(Trap([&] { reader.ReadItem(); }), kErrBadFileNumber);
}

TEST_F(FilesTest, RefusesItemsAndLinesLongerThanTheLimit) {
  const size_t max = TextReader::kMaxItemLength;
  // The longest item allowed still reads.
  WriteRaw("fits", std::string(max, 'x') + "\r\n\"" + std::string(max, 'y') + "\"\r\n");
  TextReader fits;
  fits.Open(Path("fits"));
  EXPECT_EQ(fits.ReadItem(), std::string(max, 'x'));
  // This item fills offsets 4099 to 8194 and so crosses the reader's 8192-byte chunk: it tests the
  // limit and a refill of the buffer in the middle of an item.
  EXPECT_EQ(fits.ReadItem(), std::string(max, 'y'));

  // One character over the limit in each place where ReadItem counts: unquoted text, quoted text,
  // text dropped after the quote, and leading blanks.
  const struct {
    const char* name;
    std::string bytes;
  } tooLong[] = {
      {"unquoted", std::string(max + 1, 'x') + "\r\n"},
      {"quoted", "\"" + std::string(max + 1, 'x') + "\"\r\n"},
      {"dropped after the quote", "\"a\"" + std::string(max + 1, 'x') + "\r\n"},
      {"leading blanks", std::string(max + 1, ' ') + "a\r\n"},
  };
  for (const auto& c : tooLong) {
    SCOPED_TRACE(c.name);
    WriteRaw("long", c.bytes);
    TextReader reader;
    reader.Open(Path("long"));
    EXPECT_EQ(Trap([&] { reader.ReadItem(); }), kErrInputPastEnd);
  }
  WriteRaw("longline", std::string(max + 1, 'x'));
  TextReader line;
  line.Open(Path("longline"));
  EXPECT_EQ(Trap([&] { line.ReadLine(); }), kErrInputPastEnd);

  // An endless stream without a line end is refused instead of read into memory.
  TextReader endless;
  // Supplies NUL bytes without end, which are neither line ends nor separators. The first refusal
  // leaves the reader open, so ReadLine carries on from there and meets the limit in turn.
  endless.Open("/dev/zero");
  EXPECT_EQ(Trap([&] { endless.ReadItem(); }), kErrInputPastEnd);
  EXPECT_EQ(Trap([&] { endless.ReadLine(); }), kErrInputPastEnd);
}

// ---------------------------------------------------------------------------------------------
// Names and opening

TEST_F(FilesTest, OpeningReportsWhatIsWrongWithTheName) {
  WriteRaw("plain", "x");
  fs::create_directory(Path("folder"));
  // The two path errors arise differently: "plain/x" fails with ENOTDIR at once, while
  // "nofolder/x" fails with ENOENT and is turned into a path error by the look at its folder. The
  // name with NUL needs its length of 3, or the string would end at "a". A part of 300 characters
  // exceeds the usual limit of 255.
  const struct {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"missing file", Path("missing"), kErrFileNotFound},
      {"missing folder", Path("nofolder/x"), kErrPathNotFound},
      {"file used as a folder", Path("plain/x"), kErrPathNotFound},
      {"folder used as a file", Path("folder"), kErrPathFileAccess},
      {"empty name", "", kErrBadFileName},
      {"name with NUL", std::string("a\0b", 3), kErrBadFileName},
      {"name too long", Path(std::string(300, 'n')), kErrBadFileName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Trap([&] { TryOpenForReading(c.path); }), c.code);
    TextReader reader;
    EXPECT_EQ(Trap([&] { reader.Open(c.path); }), c.code);
    EXPECT_FALSE(reader.IsOpen());
    RandomFile table;
    // The length is checked before the name, so it has to be a valid one for the name's error to
    // show.
    EXPECT_EQ(Trap([&] { table.OpenReadOnly(c.path, 24); }), c.code);
  }
  // Writing creates missing files but not missing folders.
  TextWriter writer;
  EXPECT_EQ(Trap([&] { writer.Open(Path("nofolder/x")); }), kErrPathNotFound);
  // Reuses the writer whose first open failed; had it been left open, this would report an open
  // file instead. For writing, the system itself refuses a folder, while for reading OpenFile has
  // to.
  EXPECT_EQ(Trap([&] { writer.Open(Path("folder")); }), kErrPathFileAccess);
  RandomFile random;
  EXPECT_EQ(Trap([&] { random.Open(Path("folder"), 5); }), kErrPathFileAccess);
  EXPECT_EQ(Trap([&] { random.Open(Path("nofolder/x"), 5); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { TryOpenForReading(Path("plain")); }), 0);
}

TEST_F(FilesTest, OpeningTwiceIsRefused) {
  WriteRaw("a", "1\r\n");
  TextReader reader;
  reader.Open(Path("a"));
  EXPECT_EQ(Trap([&] { reader.Open(Path("a")); }), kErrFileAlreadyOpen);
  // The refused second open leaves the first descriptor and its position intact.
  EXPECT_EQ(reader.ReadItem(), "1");
}

TEST_F(FilesTest, UnreadableFileIsPermissionDenied) {
  WriteRaw("secret", "x");
  // The file stays in place without any permission bits, so the expected error is about access and
  // not about a missing file.
  fs::permissions(Path("secret"), fs::perms::none);
  // As the superuser the test drops to a user that permissions bind.
  ASSERT_TRUE(test_support::AsUnprivilegedUser(dir_, [&] {
    EXPECT_EQ(Trap([&] { TryOpenForReading(Path("secret")); }), kErrPermissionDenied);
  })) << "cannot run as an unprivileged user here";
}

TEST_F(FilesTest, ExistsAndDelete) {
  WriteRaw("plain", "x");
  fs::create_directory(Path("folder"));
  EXPECT_TRUE(FileExists(Path("plain")));
  EXPECT_FALSE(FileExists(Path("folder")));
  EXPECT_FALSE(FileExists(Path("missing")));
  // An empty name is just absent for FileExists, whereas DeleteFile raises for it below.
  EXPECT_FALSE(FileExists(""));

  DeleteFile(Path("plain"));
  EXPECT_FALSE(fs::exists(Path("plain")));
  // The folder still exists, so the second delete reports a missing file rather than a missing
  // path.
  EXPECT_EQ(Trap([&] { DeleteFile(Path("plain")); }), kErrFileNotFound);
  EXPECT_EQ(Trap([&] { DeleteFile(Path("nofolder/plain")); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { DeleteFile(Path("folder")); }), kErrPathFileAccess);
  EXPECT_EQ(Trap([&] { DeleteFile(""); }), kErrBadFileName);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(FilesTest, WriterProducesTheExactBytes) {
  // Longer than the new text, so any bytes left by a missing truncation would show up in the
  // comparison.
  WriteRaw("s", "old contents that are longer than the new ones");
  TextWriter writer;
  writer.Open(Path("s"));
  writer.WriteQuotedLine("SAMPLE");
  writer.WriteLine("3");
  writer.WriteQuotedLine("");
  writer.WriteQuotedLine(" 2.5");
  writer.Write("x,");
  writer.Write("y");
  // The text is far below the 8192-byte threshold, so nothing reaches the file until this call.
  // ReadRaw must come after it.
  writer.Close();
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ(ReadRaw("s"), "\"SAMPLE\"\r\n3\r\n\"\"\r\n\" 2.5\"\r\nx,y");

  // A closed writer can be opened again. The file ends in "x,y" without a line end, so the added
  // text continues that line as "ymore", which the reader then sees as one item.
  writer.Open(Path("s"), /*append=*/true);
  writer.WriteLine("more");
  writer.Close();
  EXPECT_EQ(ReadRaw("s"), "\"SAMPLE\"\r\n3\r\n\"\"\r\n\" 2.5\"\r\nx,ymore\r\n");

  // What the writer writes, the reader reads back.
  TextReader reader;
  reader.Open(Path("s"));
  for (const char* item : {"SAMPLE", "3", "", " 2.5", "x", "ymore"}) {
    EXPECT_EQ(reader.ReadItem(), item);
  }
  EXPECT_TRUE(reader.AtEnd());

  EXPECT_EQ(Trap([&] { writer.Write("late"); }), kErrBadFileNumber);
}

TEST_F(FilesTest, WriterOnAFullDiskRaisesDiskFull) {
  // A short text fails only when it is flushed at Close.
  TextWriter small;
  // This device accepts the open but fails writes with a full-disk error.
  small.Open("/dev/full");
  small.WriteLine("1");
  EXPECT_EQ(Trap([&] { small.Close(); }), kErrDiskFull);
  // Close raises only after giving up the descriptor, so the object is closed in spite of the
  // error.
  EXPECT_FALSE(small.IsOpen());

  // A long one fails while it is written.
  TextWriter large;
  large.Open("/dev/full");
  int code = Trap([&] {
    // Each line takes 10 bytes, so the 820th reaches the 8192-byte threshold and forces a write.
    // The error leaves the loop there, long before 10000 lines.
    for (int i = 0; i < 10000; ++i) large.WriteLine("\"1.2345\"");
  });
  EXPECT_EQ(code, kErrDiskFull);
}

// ---------------------------------------------------------------------------------------------
// Random-access files

TEST_F(FilesTest, RandomFileRecords) {
  // Opening creates a missing file empty and leaves an existing one alone.
  RandomFile file;
  // Length 5 serves the first checks; the same file is later opened with 50, as the length belongs
  // to the object and is not stored in the file.
  file.Open(Path("r"), 5);
  EXPECT_EQ(file.RecordCount(), 0);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), "");
  WriteRaw("r", "\"SAMPLE\"\r\n10000\r\n");
  file.Open(Path("r"), 5);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), "\"SAMPLE\"\r\n10000\r\n");

  // A short last record is padded with NUL bytes; a patched record is written back whole.
  file.Open(Path("r"), 50);
  // The file has 17 bytes, less than one record of 50, so the count is 0 although Get(1) still
  // returns those bytes followed by 33 NULs.
  EXPECT_EQ(file.RecordCount(), 0);
  std::string record = file.Get(1);
  EXPECT_EQ(record, std::string("\"SAMPLE\"\r\n10000\r\n") + std::string(33, '\0'));
  // Offset 10 is the first digit: 8 characters of quoted text and a CR LF stand before it.
  record.replace(10, 5, "00042");
  file.Put(1, record);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), std::string("\"SAMPLE\"\r\n00042\r\n") + std::string(33, '\0'));

  // Put pads with blanks or cuts; records past the end read as NUL bytes.
  DeleteFile(Path("r"));
  file.Open(Path("r"), 5);
  file.Put(1, "abc");
  // Skips record 2, whose bytes 5 to 9 were never written and read as NULs. The file then ends at
  // byte 15, and reading record 9 does not make it longer, as the count of 3 shows.
  file.Put(3, "0123456789");
  EXPECT_EQ(file.Get(1), "abc  ");
  EXPECT_EQ(file.Get(2), std::string(5, '\0'));
  EXPECT_EQ(file.Get(3), "01234");
  EXPECT_EQ(file.Get(9), std::string(5, '\0'));
  EXPECT_EQ(file.RecordCount(), 3);
  for (int bad : {0, -1}) {
    EXPECT_EQ(Trap([&] { file.Get(bad); }), kErrBadRecordNumber);
    EXPECT_EQ(Trap([&] { file.Put(bad, "x"); }), kErrBadRecordNumber);
  }
  EXPECT_EQ(Trap([&] { file.Open(Path("r"), 5); }), kErrFileAlreadyOpen);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), std::string("abc  ") + std::string(5, '\0') + "01234");

  // Read-only files refuse writes; bad record lengths are refused.
  file.OpenReadOnly(Path("r"), 5);
  EXPECT_EQ(Trap([&] { file.Put(1, "x"); }), kErrBadFileMode);
  file.Close();
  EXPECT_EQ(ReadRaw("r"), std::string("abc  ") + std::string(5, '\0') + "01234");
  EXPECT_EQ(Trap([&] { file.OpenReadOnly(Path("missing"), 5); }), kErrFileNotFound);
  // Opening for reading only must not create the file.
  EXPECT_FALSE(fs::exists(Path("missing")));
  // The failed open above left the object closed, so it is the length of 0 that is refused here.
  EXPECT_EQ(Trap([&] { file.Open(Path("r"), 0); }), kErrIllegalFunctionCall);
}

// The string is built with its length of 12 because the first byte is NUL and would end it. Column
// 3 covers bytes 9 to 12; column 4 would need 16.
TEST(FloatFieldTest, ReadsLittleEndianSingles) {
  // 1.5f, -2.0f and 12.706f stored low byte first.
  const std::string record(
      "\x00\x00\xc0\x3f"
      "\x00\x00\x00\xc0"
      "\xc7\x4b\x4b\x41",
      12);
  // Exact comparison is right here: the bits are taken over unchanged, so no rounding comes in.
  EXPECT_EQ(FloatField(record, 1), 1.5f);
  EXPECT_EQ(FloatField(record, 2), -2.0f);
  EXPECT_EQ(FloatField(record, 3), 12.706f);
  EXPECT_EQ(Trap([&] { FloatField(record, 4); }), kErrIllegalFunctionCall);
  EXPECT_EQ(Trap([&] { FloatField(record, 0); }), kErrIllegalFunctionCall);
}

}  // namespace
}  // namespace suite
