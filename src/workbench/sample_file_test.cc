/*
 * Runs the sample file reader, the writer and the Save and Retrieve dialogues on real files in a
 * temporary folder. Put and Get move raw bytes, so quotes and line ends are compared exactly, and
 * refusals are checked by the error code Trap returns. The dialogue tests type keys on a fake
 * keyboard and expect OutOfKeys: after a refusal the dialogue asks for the name again, and running
 * out of keys there is how the test gets out of its loop.
 */
#include "workbench/sample_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/error.h"
#include "platform/core/test_support.h"
#include "platform/terminal/fake_backend.h"
#include "workbench/test_samples.h"
#include "workbench/workbench.h"

namespace suite {
namespace {

namespace fs = std::filesystem;

class SampleFileTest : public ::testing::Test {
 protected:
  test_support::TempFolder folder_{"sample-file"};
  // Initialised from folder_, so it must stay declared after it.
  std::string dir_ = folder_.path();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a reader opens it; binary mode keeps CR LF as given.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

using test_support::MakeSample;

TEST_F(SampleFileTest, WritesTheFileFormatAndReadsItBack) {
  Sample s = MakeSample({"12.5", "", "-3", " 7E2"});
  s.readings[10] = "beyond";  // beyond the count: not written
  WriteSampleFile(Path("A.DAT"), s);
  EXPECT_EQ(Get("A.DAT"), "\"SAMPLE\"\r\n4\r\n\"12.5\"\r\n\"\"\r\n\"-3\"\r\n\" 7E2\"\r\n");
  Sample back = ReadSampleFile(Path("A.DAT"));
  EXPECT_EQ(back.count, 4);
  EXPECT_EQ(back.readings[0], "12.5");
  EXPECT_EQ(back.readings[1], "");
  EXPECT_EQ(back.readings[3], " 7E2");
  EXPECT_EQ(back.readings[10], "");
}

TEST_F(SampleFileTest, ReadsDifloadFiles) {
  std::string text = "\"SAMPLE\"\r\n00050\r\n";
  for (int i = 1; i <= 50; ++i) text += "\" " + std::to_string(i) + "\"\r\n";
  Put("D.DAT", text);
  Sample s = ReadSampleFile(Path("D.DAT"));
  EXPECT_EQ(s.count, 50);
  EXPECT_EQ(s.readings[49], " 50");
  // LF line ends and unquoted items are read too.
  Put("L.DAT", "SAMPLE\n 3 \n1\n2\n3");
  // ReadCount accepts no blanks, so this count passes only because ReadItem drops those around an
  // unquoted item. The last reading ends with the file, without a line end.
  EXPECT_EQ(ReadSampleFile(Path("L.DAT")).readings[2], "3");
}

TEST_F(SampleFileTest, RefusesFilesThatAreNotProperSampleFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    int error;
  } cases[] = {
      {"count above 50", "\"SAMPLE\"\r\n51\r\n", kErrIllegalFunctionCall},
      {"negative count", "\"SAMPLE\"\r\n-1\r\n", kErrIllegalFunctionCall},
      {"count not a number", "\"SAMPLE\"\r\nten\r\n", kErrTypeMismatch},
      {"count not whole", "\"SAMPLE\"\r\n4.5\r\n\"1\"\r\n", kErrTypeMismatch},
      {"ends before its count", "\"SAMPLE\"\r\n3\r\n\"1\"\r\n\"2\"\r\n", kErrInputPastEnd},
      {"empty file", "", kErrInputPastEnd},
      {"first item not SAMPLE", "\"SAMPLES\"\r\n3\r\n\"1\"\r\n\"2\"\r\n\"3\"\r\n",
       kErrTypeMismatch},
      {"not text", std::string("\"SAMPLE\"\r\n2\r\n\"1\x00\x01\"\r\n\"2\"\r\n", 24),
       kErrInputPastEnd},
      {"very long line", "\"SAMPLE\"\r\n1\r\n\"" + std::string(100000, '7') + "\"\r\n",
       kErrInputPastEnd},
  };
  // The counts 51 and -1 come without readings and still give 5, not 62, because the range is
  // checked before the first reading is read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put("BAD.DAT", c.bytes);
    EXPECT_EQ(Trap([&] { ReadSampleFile(Path("BAD.DAT")); }), c.error);
  }
  EXPECT_EQ(Trap([&] { ReadSampleFile(Path("MISSING.DAT")); }), kErrFileNotFound);
}

TEST_F(SampleFileTest, AHugeFileIsRefusedWithoutReadingItAll) {
  // 64 MB without a line end: refused at the first item, long before the end.
  {
    std::ofstream out(Path("HUGE.DAT"), std::ios::binary);
    std::string block(1 << 20, 'S');
    for (int i = 0; i < 64; ++i) out << block;
  }
  // The item is not SAMPLE either, but ReadTextItem raises before that comparison, hence 62 and
  // not 13.
  EXPECT_EQ(Trap([&] { ReadSampleFile(Path("HUGE.DAT")); }), kErrInputPastEnd);
}

// Writes fail once a file grows past the limit: a real failing write, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error instead.
    old_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    // Only the soft limit is lowered, so the destructor can raise it again without privileges. It
    // holds for the whole process: keep just the write under test in its scope.
    l.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  void (*old_)(int);
};

TEST_F(SampleFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
  WriteSampleFile(Path("OLD.DAT"), MakeSample({"1", "2", "3"}));
  const std::string before = Get("OLD.DAT");
  Sample big;
  big.count = 50;
  // Each reading takes 11 bytes with its quotes and CR LF, so the file would need 10 + 4 + 550 =
  // 564 bytes, far over the limit of 64.
  for (auto& r : big.readings) r = "1234567";
  {
    FileSizeLimit limit(64);
    EXPECT_EQ(Trap([&] { WriteSampleFile(Path("OLD.DAT"), big); }), kErrDiskFull);
  }
  EXPECT_EQ(Get("OLD.DAT"), before);
  // A single entry means the failed write left no partial file beside OLD.DAT.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(Trap([&] { WriteSampleFile("/dev/full/S.DAT", big); }), kErrPathNotFound);
  EXPECT_EQ(Trap([&] { WriteSampleFile(Path("NOSUCH/S.DAT"), big); }), kErrPathNotFound);
}

// The Save dialogue on a fake keyboard.
struct DialogueRig {
  // The order of the members matters: term is built from backend, and state from term and test.
  FakeBackend backend;
  Terminal term{backend};
  TestProgram test;
  WorkbenchState state{term, test};
  std::string Row(int r) const { return term.screen().RowText(r); }
};

TEST_F(SampleFileTest, SaveGoesBackToThePromptWhenTheWriteFails) {
  WriteSampleFile(Path("OLD.DAT"), MakeSample({"1", "2", "3"}));
  const std::string before = Get("OLD.DAT");
  DialogueRig rig;
  rig.state.lastFileName = Path("OLD.DAT");
  Sample big;
  big.count = 50;
  for (auto& r : big.readings) r = "1234567";
  rig.backend.Type(CharKey(kEnter));
  {
    FileSizeLimit limit(64);
    EXPECT_THROW(SaveSample(rig.state, big), FakeBackend::OutOfKeys);
  }
  EXPECT_EQ(Get("OLD.DAT"), before);
  // Screen columns count from 1 and string positions from 0, so the prompt's column 15 is position
  // 14. Finding it shows that the prompt was drawn again after the "Saving File" screen.
  EXPECT_EQ(rig.Row(14).substr(14, 17), "Enter File Name: ");
  EXPECT_EQ(rig.Row(14).substr(34, Path("OLD.DAT").size()), Path("OLD.DAT"));
  EXPECT_EQ(rig.state.engine.lastDrawnPage, 0);
}

TEST_F(SampleFileTest, SaveRefusesDevicesAndFolders) {
  DialogueRig rig;
  fs::create_directory(Path("FOLDER"));
  rig.state.lastFileName = "/dev/null";
  rig.backend.Type(CharKey(kEnter));
  EXPECT_THROW(SaveSample(rig.state, MakeSample({"1", "2", "3"})), FakeBackend::OutOfKeys);
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // still the device
  rig.state.lastFileName = Path("FOLDER");
  rig.backend.Type(CharKey(kEnter));
  EXPECT_THROW(SaveSample(rig.state, MakeSample({"1", "2", "3"})), FakeBackend::OutOfKeys);
  EXPECT_TRUE(fs::is_directory(Path("FOLDER")));
  // An empty folder shows that the refused save left nothing inside it.
  EXPECT_TRUE(fs::is_empty(Path("FOLDER")));
}

TEST_F(SampleFileTest, RetrieveRefusesABadFileAndKeepsTheSample) {
  Put("BAD.DAT", "\"SAMPLE\"\r\n60\r\n");
  DialogueRig rig;
  Sample s = MakeSample({"4", "5", "6", "7"});
  rig.state.lastFileName = Path("BAD.DAT");
  // The y goes over the offered N, the first Enter ends that answer and the second accepts the
  // file name.
  rig.backend.Type({CharKey('y'), CharKey(kEnter), CharKey(kEnter)});
  EXPECT_THROW(RetrieveSample(rig.state, s), FakeBackend::OutOfKeys);
  // The count of 60 is refused while the file is still being read into a separate Sample, so s is
  // untouched.
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.readings[3], "7");
  // The question is still on the screen because a refused file does not reach the Cls before
  // "Retrieving File".
  EXPECT_EQ(rig.Row(10).substr(19, 20), "Overwrite (Y/N) ?: y");
}

}  // namespace
}  // namespace suite
