/*
 * Checks the adding of one subgroup to a study at two levels. Table-driven tests call
 * InsertSampleRow on texts held in memory and compare the whole result, or the exact refusal, so
 * one changed byte or word fails. Tests on the StudyAppendFile fixture call AppendSample on real
 * files in a directory of their own and look at what is on disk afterwards: after refusals,
 * through links, with two processes writing at once, and when the saved point is judged. Subgroup
 * builds the samples for both levels, and the tests share no files, so they can run in any order.
 */
#include "studies/study_append.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "studies/sample_judgement.h"

namespace suite::chartmgr {
namespace {

// The parameters stand in the order in which the cases need to change them, so most calls give the
// values alone. The status is not among them and stays at the "T" of NewSample; a case wanting
// another sets it on a named object. In the default date, 23 cannot be a month, so a swap of day
// and month shows in the expected text.
NewSample Subgroup(std::vector<std::string> values, std::string comment = "",
                   std::string date = "12-23-2026", std::string time = "08:30") {
  NewSample s;
  s.values = std::move(values);
  s.comment = std::move(comment);
  s.date = std::move(date);
  s.time = std::move(time);
  return s;
}

// The row goes after the characteristic's last sample row, written as the file writes its rows;
// everything around it stays byte for byte.
TEST(StudyAppend, RowFollowsTheFilesDialect) {
  // The two sections write their dates differently, 12/22/2026 in A and 2026-12-22 in B, so the
  // date form must come from the section that gets the row and not from the first date in the
  // file. The row of bare commas in A is no sample, and the new row belongs ahead of it. B ends
  // the text, so its expected result is this string with one row added.
  const std::string kCommaStudy =
      "STUDY,1\nVOLUME,V\nPART FILE,2\n"
      "CHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,2\n"
      "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n"
      "12/22/2026,07:00,,T,,,1.5,1.25\n"
      ",,,,,,,\n"
      "CHARACTERISTIC,B\nKIND,MVG\nDIGITS,1,1\n"
      "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n"
      "2026-12-22,07:00,,,,,4\n";
  // Dates go in as MM-DD-YYYY and come out in the form the study uses. In the tab-separated case
  // 01-06-2026 becomes 1/6/26, without leading zeros and with two year digits, although the
  // section receiving it has no row to copy: the form comes from the 1/5/26 of the other section.
  // Where the study holds no date at all, the typed form is kept.
  struct Case {
    std::string name, text;
    int number;
    // Comments are given in code page 437 whatever the study's encoding. The same byte \x84 must
    // therefore come out as \xC3\xA4 in the UTF-8 study and as \xE4 in the Windows-1252 one.
    NewSample sample;
    // The full text is expected, not just the new row, so a change elsewhere is caught too. In the
    // NP case the COUNT 2 is completed with SIZE 50 from the 07:00 sample, and the row goes before
    // the trailing one that holds only a SIZE, since that is not a sample.
    std::string expected;
  } cases[] = {
      {"comma, LF, before the next section and the empty rows", kCommaStudy, 1,
       Subgroup({"1.75", "2"}, "TOOL, NEW"),
       "STUDY,1\nVOLUME,V\nPART FILE,2\n"
       "CHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,2\n"
       "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n"
       "12/22/2026,07:00,,T,,,1.5,1.25\n"
       "12/23/2026,08:30,\"TOOL, NEW\",T,,,1.75,2\n"
       ",,,,,,,\n"
       "CHARACTERISTIC,B\nKIND,MVG\nDIGITS,1,1\n"
       "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n"
       "2026-12-22,07:00,,,,,4\n"},
      {"the last section: ISO dates, a comma typed as the point", kCommaStudy, 2, Subgroup({"4,5"}),
       kCommaStudy + "2026-12-23,08:30,,T,,,4.5\n"},
      {"capability readings: as many as were taken, the rest of the columns left empty",
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CAP\nDIGITS,1,2\n"
       "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3\n",
       1, Subgroup({"2.5", "", "2.75"}),
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CAP\nDIGITS,1,2\n"
       "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3\n"
       "12-23-2026,08:30,,T,,,2.5,,2.75\n"},
      {"semicolons, decimal comma, CR LF, day first, no final line end",
       "STUDY;1\r\nVOLUME;V\r\nPART FILE;2\r\nDATE ORDER;DMY\r\n"
       "CHARACTERISTIC;A\r\nKIND;CTL\r\nDIGITS;1;2\r\n"
       "DATE;TIME;COMMENT;STATUS;AVG CODE;RNG CODE;X1;X2;X3\r\n"
       "22.12.2026;07:00;;T;;;1,5;1,25;1\r\n"
       "22.12.2026;07:30;;S;;;1,5;1,25;1",
       1, Subgroup({"1.75", "2", "-0,5"}, "a;b"),
       "STUDY;1\r\nVOLUME;V\r\nPART FILE;2\r\nDATE ORDER;DMY\r\n"
       "CHARACTERISTIC;A\r\nKIND;CTL\r\nDIGITS;1;2\r\n"
       "DATE;TIME;COMMENT;STATUS;AVG CODE;RNG CODE;X1;X2;X3\r\n"
       "22.12.2026;07:00;;T;;;1,5;1,25;1\r\n"
       "22.12.2026;07:30;;S;;;1,5;1,25;1\r\n"
       "23.12.2026;08:30;\"a;b\";T;;;1,75;2;-0,5\r\n"},
      {"tabs, texts and numbers quoted, a section without samples, short years",
       "STUDY\t1\nVOLUME\tV\nPART FILE\t2\n"
       "CHARACTERISTIC\tA\nKIND\tCTL\nDIGITS\t1\t2\n"
       "\"DATE\"\t\"TIME\"\t\"COMMENT\"\t\"STATUS\"\t\"AVG CODE\"\t\"RNG CODE\"\t\"X1\"\n"
       "\"1/5/26\"\t\"07:00\"\t\t\"T\"\t\t\t\"3,5\"\n"
       "CHARACTERISTIC\tB\nKIND\tCTL\nDIGITS\t1\t2\n"
       "\"DATE\"\t\"TIME\"\t\"COMMENT\"\t\"STATUS\"\t\"AVG CODE\"\t\"RNG CODE\"\t\"X1\"\n",
       2, Subgroup({"7"}, "", "01-06-2026"),
       "STUDY\t1\nVOLUME\tV\nPART FILE\t2\n"
       "CHARACTERISTIC\tA\nKIND\tCTL\nDIGITS\t1\t2\n"
       "\"DATE\"\t\"TIME\"\t\"COMMENT\"\t\"STATUS\"\t\"AVG CODE\"\t\"RNG CODE\"\t\"X1\"\n"
       "\"1/5/26\"\t\"07:00\"\t\t\"T\"\t\t\t\"3,5\"\n"
       "CHARACTERISTIC\tB\nKIND\tCTL\nDIGITS\t1\t2\n"
       "\"DATE\"\t\"TIME\"\t\"COMMENT\"\t\"STATUS\"\t\"AVG CODE\"\t\"RNG CODE\"\t\"X1\"\n"
       "\"1/6/26\"\t\"08:30\"\t\t\"T\"\t\t\t7\n"},
      {"UTF-8 with its mark: the comment in UTF-8",
       "\xEF\xBB\xBFSTUDY,1\nVOLUME,V\nPART FILE,2\nTITLE,\xC3\x84\nCHARACTERISTIC,A\nKIND,MVG\n"
       "DIGITS,1,1\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n",
       1, Subgroup({"5"}, "\x84\xE6"),  // ä µ in code page 437
       "\xEF\xBB\xBFSTUDY,1\nVOLUME,V\nPART FILE,2\nTITLE,\xC3\x84\nCHARACTERISTIC,A\nKIND,MVG\n"
       "DIGITS,1,1\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n"
       "12-23-2026,08:30,\xC3\xA4\xC2\xB5,T,,,5\n"},
      {"Windows-1252: the comment in Windows-1252, padded as the sheet pads its rows",
       "STUDY,1,,\r\nVOLUME,V,,\r\nPART FILE,2,,\r\nTITLE,\xC4,,\r\nCHARACTERISTIC,A,,\r\n"
       "KIND,MVG,,\r\nDIGITS,1,1,\r\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,,\r\n"
       "12-22-2026,,,,,,5,,\r\n",
       1, Subgroup({"6"}, "\x84\xED"),  // ä and the look-alike of ø
       "STUDY,1,,\r\nVOLUME,V,,\r\nPART FILE,2,,\r\nTITLE,\xC4,,\r\nCHARACTERISTIC,A,,\r\n"
       "KIND,MVG,,\r\nDIGITS,1,1,\r\nDATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,,\r\n"
       "12-22-2026,,,,,,5,,\r\n"
       "12-23-2026,08:30,\xE4\xF8,T,,,6,,\r\n"},
      {"attribute data: COUNT and SIZE under the header's names",
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,P\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n"
       "12-22-2026,07:00,,T,,3,50\n",
       1, Subgroup({"4", "60"}, "", "", ""),
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,P\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n"
       "12-22-2026,07:00,,T,,3,50\n"
       ",,,T,,4,60\n"},
      {"NP data: a COUNT alone takes the SIZE before",
       "STUDY;1\nVOLUME;V\nPART FILE;2\nCHARACTERISTIC;A\nKIND;NP\nDIGITS;1;3\n"
       "DATE;TIME;COMMENT;STATUS;CODE;COUNT;SIZE\n"
       "12-22-2026;07:00;;T;;3;50\n;;;;;;50\n",
       1, Subgroup({"2"}),
       "STUDY;1\nVOLUME;V\nPART FILE;2\nCHARACTERISTIC;A\nKIND;NP\nDIGITS;1;3\n"
       "DATE;TIME;COMMENT;STATUS;CODE;COUNT;SIZE\n"
       "12-22-2026;07:00;;T;;3;50\n12-23-2026;08:30;;T;;2;50\n;;;;;;50\n"},
      {"P data: a SIZE left empty takes the SIZE before",
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,P\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n"
       "12-22-2026,07:00,,T,,3,50\n",
       1, Subgroup({"4", ""}),
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,P\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n"
       "12-22-2026,07:00,,T,,3,50\n12-23-2026,08:30,,T,,4,50\n"},
      {"C data without a SIZE column, its SIZE left empty",
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,C\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n",
       1, Subgroup({"7", ""}),
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,C\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n"
       "12-23-2026,08:30,,T,,7\n"},
      {"C data without a SIZE column",
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,C\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n",
       1, Subgroup({"7"}),
       "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,C\nDIGITS,1,3\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n"
       "12-23-2026,08:30,,T,,7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out, message;
    // A fatal check, as there is no text to compare after a refusal; it ends the test, so later
    // cases do not run.
    ASSERT_TRUE(InsertSampleRow(c.text, "S.CSV", c.number, c.sample, out, message)) << message;
    EXPECT_EQ(out, c.expected);
  }
}

// What cannot be a sample is refused with the field named, and no text is made.
TEST(StudyAppend, RefusalsNameTheField) {
  // Three reading columns and no samples: two values give "2 OF 3" and four give "4 FOR 3".
  const std::string ctl =
      "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CTL\nDIGITS,1,1\n"
      "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3\n";
  const std::string np =
      "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,NP\nDIGITS,1,1\n"
      "DATE,TIME,COMMENT,STATUS,CODE,COUNT,SIZE\n12-22-2026,07:00,,T,,3,5\n";
  NewSample badStatus = Subgroup({"1", "2", "3"});
  badStatus.status = "X";
  // The two large readings reach the limit differently: 1e12 fits a float but exceeds kMaxReading,
  // while 1e99 is beyond what a float can hold. Both must give the same refusal, not "IS NOT A
  // NUMBER" for the second.
  struct Case {
    std::string text;
    int number;
    NewSample sample;
    std::string message;
  } cases[] = {
      {ctl, 1, Subgroup({"1", "2"}), "S.CSV: TOO FEW READINGS: 2 OF 3"},
      {ctl, 1, Subgroup({"1", "2", "3", "4"}), "S.CSV: TOO MANY READINGS: 4 FOR 3"},
      {ctl, 1, Subgroup({"1", "2x", "3"}), "S.CSV: X2 IS NOT A NUMBER: 2x"},
      {ctl, 1, Subgroup({"1", "1.2.3", "3"}), "S.CSV: X2 IS NOT A NUMBER: 1.2.3"},
      {ctl, 1, Subgroup({"1", "2", ""}), "S.CSV: X3 IS EMPTY"},
      {ctl, 1, Subgroup({"1", "2", "1e12"}), "S.CSV: X3 IS OUT OF RANGE: 1e12"},
      {ctl, 1, Subgroup({"1", "2", "1e99"}), "S.CSV: X3 IS OUT OF RANGE: 1e99"},
      {ctl, 1, Subgroup({"1", "2", "3"}, "A\x01"), "S.CSV: COMMENT HOLDS A CONTROL CHARACTER"},
      {ctl, 1, Subgroup({"1", "2", "3"}, "", "13-45-2026"),
       "S.CSV: DATE CANNOT BE READ: 13-45-2026"},
      {ctl, 1, Subgroup({"1", "2", "3"}, "", "", "25:00"), "S.CSV: TIME CANNOT BE READ: 25:00"},
      {ctl, 1, badStatus, "S.CSV: STATUS MUST BE T, F OR S"},
      {ctl, 2, Subgroup({"1", "2", "3"}), "S.CSV: no characteristic 2 (the study has 1)"},
      {np, 1, Subgroup({"6", "5"}), "S.CSV: COUNT IS ABOVE THE SIZE: 6"},
      {np, 1, Subgroup({"1.5", "5"}), "S.CSV: COUNT MUST BE A WHOLE NUMBER OF 0 OR MORE: 1.5"},
      {np, 1, Subgroup({"1", "0"}), "S.CSV: SIZE MUST BE A WHOLE NUMBER ABOVE 0: 0"},
      {np, 1, Subgroup({"1", "6"}),
       "S.CSV: the new row does not read back: S.CSV: line 9: SIZE 6 differs from 5 in line 8 (NP "
       "data take one size)"},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,C\nDIGITS,1,1\n"
       "DATE,TIME,COMMENT,STATUS,CODE,COUNT\n",
       1, Subgroup({"7", "2"}), "S.CSV: SIZE MUST BE 1: THE STUDY HAS NO SIZE COLUMN: 2"},
      {"STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,CAP\nDIGITS,1,1\n"
       "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2\n",
       1, Subgroup({"", ""}), "S.CSV: NO READING GIVEN"},
      {"STUDY,1\nVOLUME,V\n", 1, Subgroup({"1"}), "S.CSV: line 1: PART FILE row missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string out, message;
    EXPECT_FALSE(InsertSampleRow(c.text, "S.CSV", c.number, c.sample, out, message));
    EXPECT_EQ(message, c.message);
    // The string starts empty in each pass, so this fails if a refusal leaves a partly built text
    // behind.
    EXPECT_EQ(out, "");
  }
}

// Gives each test a fresh directory, so a fixed name such as S.CSV cannot clash with another test
// or another run.
class StudyAppendFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a pointer to a literal, because mkdtemp overwrites the X's in place
    // with the name it made.
    char tmpl[] = "/tmp/study_append_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // Runs after a failed assertion as well. Links are removed as links; what they point to is not
  // followed.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is returned. An existing file is replaced, and binary mode leaves line ends alone.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

// One reading per sample, with control limits 7 and 13 around a centre of 10, so one sigma is 1.
// The text ends with a line end, which lets the tests append sample rows by plain concatenation.
const std::string kMvgStudy =
    "STUDY,1\nVOLUME,V\nPART FILE,2\nCHARACTERISTIC,A\nKIND,MVG\nDIGITS,1,1\nRULES,WECO\n"
    "LIMITS,7,13,5\n"
    "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1\n";

// A refused subgroup leaves the file as it was, and so does a study that no longer reads.
TEST_F(StudyAppendFile, RefusedSubgroupWritesNothing) {
  // The second text holds a sample with the status X, which is none of T, F and S, so the study
  // itself is refused on reading.
  for (const std::string& text : {kMvgStudy, kMvgStudy + "12-22-2026,,,X,,,1\n"}) {
    const std::string path = Write("S.CSV", text);
    int number = 0;
    std::string message;
    EXPECT_FALSE(AppendSample(path, 1, Subgroup({"1", "2"}), number, message));
    EXPECT_NE(message, "");
    EXPECT_EQ(Read(path), text);
    EXPECT_EQ(std::filesystem::directory_iterator(dir_)->path(), path);  // no temporary left
  }
}

// A study reached through a link in a shared folder follows the suite's link rules: the user's
// own link is followed and the study it leads to gets the row; another user's is refused and
// what it points to stays as it was.
TEST_F(StudyAppendFile, LinksInASharedFolderFollowTheSuitesRules) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs the superuser to make";
  constexpr uid_t kNobody = 65534;
  const std::string shared = dir_ + "/shared";
  // The mode is set by a separate call because create_directory is subject to the umask and sets
  // no sticky bit. World-writable and sticky, as /tmp is, makes this the kind of folder where the
  // owner of a link matters.
  std::filesystem::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  for (const uid_t owner : {uid_t{0}, kNobody}) {
    SCOPED_TRACE(owner);
    // Written anew for each owner, as the first pass adds a row to it.
    const std::string study = Write("S.CSV", kMvgStudy), link = shared + "/S.CSV";
    // Removes the link of the pass before, not the study behind it; create_symlink fails on a name
    // already taken.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(study, link);
    // lchown changes the owner of the link itself, where chown would follow it and change the
    // study's.
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    int number = 0;
    std::string message;
    const bool added = AppendSample(link, 1, Subgroup({"10"}), number, message);
    EXPECT_EQ(added, owner == 0) << message;
    EXPECT_EQ(Read(study), owner == 0 ? kMvgStudy + "12-23-2026,08:30,,T,,,10\n" : kMvgStudy);
    // Renaming the temporary file over the link's own name would turn the link into a plain file
    // and leave the study without the row; the rename has to land on the link's target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(message, owner == 0 ? "" : link + ": Permission denied");
  }
}

// Two processes adding to one study at once: every row is there, each process's in its order.
TEST_F(StudyAppendFile, TwoProcessesAddingAtOnceLoseNothing) {
  const std::string path = Write("S.CSV", kMvgStudy);
  constexpr int kEach = 100;
  // Numbers the comments C0, C1 ... or P0, P1 ..., so that each row tells later who wrote it and
  // when in that process's turn. Stops at the first failure.
  auto add = [&](const std::string& who) {
    for (int k = 0; k < kEach; ++k) {
      int number = 0;
      std::string message;
      if (!AppendSample(path, 1, Subgroup({"10"}, who + std::to_string(k)), number, message))
        return false;
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and the fixture's TearDown, which would delete the directory
  // while the parent is still writing. A failed expectation in the child would not reach the
  // parent's results, so the outcome travels as the exit status.
  if (child == 0) _exit(add("C") ? 0 : 1);
  // Not a fatal check, so that the child is still waited for when the parent's own adding fails.
  EXPECT_TRUE(add("P"));
  int status = 0;
  // Also the point after which the file is complete: reading it earlier could miss rows of the
  // child.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Study study;
  std::string message;
  ASSERT_TRUE(ReadStudyFile(path, study, message)) << message;
  const Characteristic& c = study.characteristics[0];
  ASSERT_EQ(c.sampleCount, 2 * kEach);
  // The number expected next from the parent [0] and from the child [1]. The rows may interleave
  // freely: P0, C0, C1, P1 passes, while P1 before P0 fails, as does a repeated or skipped number.
  int next[2] = {0, 0};
  for (const StudySample& s : c.samples) {
    const int who = s.comment[0] == 'P' ? 0 : 1;
    EXPECT_EQ(s.comment.substr(1), std::to_string(next[who]++));
  }
  EXPECT_EQ(next[0], kEach);
  EXPECT_EQ(next[1], kEach);
}

// The new point is judged against the limits in force with the characteristic's rule set; only
// findings that end on it count.
TEST_F(StudyAppendFile, NewPointIsJudgedByTheRuleSet) {
  // `rows` are the samples already in the study, with only X1 filled in. The new sample's number
  // follows from them: three rows make it sample 4. There the last three points are 12.5, 11.9 and
  // 12.5, two of them above 12. A value of 14 is above the limit 13 and is reported by itself.
  struct Case {
    std::string rows, value, said;
  } cases[] = {
      {",,,,,,10\n", "10.5", "SAMPLE 2 SAVED"},
      {",,,,,,10\n", "14", "SAMPLE 2: WECO 1: BEYOND CONTROL LIMIT"},
      // 2 of 3 beyond 2 sigma (above 12) on one side, the window ending on the new point.
      {",,,,,,10\n,,,,,,12.5\n,,,,,,11.9\n", "12.5", "SAMPLE 4: WECO 2: 2 OF 3 BEYOND 2 SIGMA"},
      // An earlier point beyond a limit is no finding of the new one.
      {",,,,,,10\n,,,,,,14\n", "10.5", "SAMPLE 3 SAVED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string path = Write("S.CSV", kMvgStudy + c.rows);
    int number = 0;
    std::string message;
    ASSERT_TRUE(AppendSample(path, 1, Subgroup({c.value}), number, message)) << message;
    Study study;
    // The study is read back from disk, so the judgement is made on the row as saved and not on
    // the value as typed.
    ASSERT_TRUE(ReadStudyFile(path, study, message, 1)) << message;
    EXPECT_EQ(JudgementText(JudgeLastSample(study, 1)), c.said);
  }
}

}  // namespace
}  // namespace suite::chartmgr
