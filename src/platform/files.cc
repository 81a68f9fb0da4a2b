/*
 * Does the program's file, printer and serial input and output on POSIX calls, and turns their
 * failures into run-time error numbers raised with RaiseError. The text writers and the printer
 * gather output in pending_ and send it once it reaches 8192 bytes, so a failure can surface in a
 * later call than the one that supplied the text. Their destructors drop errors: call Close, or
 * Commit for the atomic writer, to learn of them. Random files and the serial port write at once.
 * Each class holds its descriptor in fd_, which goes back to -1 when it is closed.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/error.h"

extern char** environ;

namespace suite {

namespace {

constexpr size_t kReadChunk = 8192;
constexpr size_t kWriteChunk = 8192;
// Peek ends the text at the first byte of this value; neither it nor what follows in the file is
// handed out.
constexpr char kEndOfFileMark = 26;

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

// A NUL inside the name would end it early in c_str(): "a\0b" would reach the system as "a" and
// touch another file.
void CheckName(const std::string& path, std::string_view place) {
  if (path.empty() || path.find('\0') != std::string::npos) RaiseError(kErrBadFileName, place);
}

// The folder part of a name: "." for a bare name, "/" for a name right under the root.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Empty for a name that ends in a slash; AtomicTextWriter::Open relies on that to refuse such a
// name.
std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder; a name that cannot be reached
  // does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error number for a failure to reach a named file. The system says "no such file" both for
// a missing file and for a missing folder on the way; the run-time tells them apart (53 and 76),
// so a missing folder is reported as a broken path.
int PathErrorNumber(int err, const std::string& path) {
  // For "data/x.txt" without a folder "data", ENOENT turns into ENOTDIR and gives 76; with the
  // folder there it stays 53.
  if (err == ENOENT && !IsFolder(FolderOf(path))) err = ENOTDIR;
  return ErrorFromErrno(err);
}

[[noreturn]] void RaisePathError(int err, const std::string& path, std::string_view place) {
  RaiseError(PathErrorNumber(err, path), place);
}

// Opens a named file without ever blocking (named pipes, devices), refusing folders; the
// descriptor is left in blocking mode.
int OpenFile(const std::string& path, int flags, mode_t mode, std::string_view place) {
  CheckName(path, place);
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for the other end of a named pipe, and O_NOCTTY keeps
    // a terminal from becoming the program's controlling one.
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaisePathError(errno, path, place);
  struct stat st;
  // A folder can be opened for reading without an error, so it has to be caught here. Asking the
  // descriptor rather than the name judges the very file that was opened.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseError(kErrPathFileAccess, place);
  }
  int fl = ::fcntl(fd, F_GETFL);
  // Without this, reads and writes on a pipe or device could fail with EAGAIN, which WriteAll and
  // TextReader::Peek report as an error instead of waiting.
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// Writes all bytes; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take just part of the data, on a pipe or a nearly full disk for instance; the
    // loop goes on with the rest, and the next call returns the reason if there is one.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// As WriteAll, for a pipe whose reader may have gone: the broken pipe becomes EPIPE instead of
// a signal that would end the program.
int WriteAllToPipe(int fd, std::string_view data) {
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  // A SIGPIPE that was waiting before this call is not ours to swallow, so it is noted here and
  // left pending below.
  bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  // The signal of a failed write goes to the writing thread, so blocking it in this thread is
  // enough to hold it back.
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  int err = WriteAll(fd, data);
  if (err == EPIPE && !wasPending) {
    struct timespec zero = {0, 0};
    // Takes the held signal away before the old mask returns, or it would be delivered at that
    // moment. The zero timeout means no waiting: with nothing pending the call fails with EAGAIN
    // and the loop ends.
    while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  return err;
}

int CloseFd(int fd) {
  // After close fails with EINTR the descriptor is gone on this system; nothing to retry.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

// A failure while sending to the printer: a full disk keeps its number, all else is 57.
int PrinterErrorNumber(int err) {
  int code = ErrorFromErrno(err);
  return code == kErrDiskFull ? code : kErrDeviceIo;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TextReader

void TextReader::Open(const std::string& path) {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "OPEN");
  // OpenFile raises before the assignment, so after a failed open the reader is still closed and
  // can be opened again.
  fd_ = OpenFile(path, O_RDONLY, 0, "OPEN");
  buffer_.clear();
  pos_ = 0;
  ended_ = false;
}

void TextReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  pos_ = 0;
  ended_ = false;
}

// Returns the byte `ahead` places past the current one without consuming it, or -1 beyond the end.
// It reads further chunks until that byte is in buffer_ or the end is known. The reader must be
// open; AtEnd makes that check for ReadItem and ReadLine. pos_ never passes the end of buffer_,
// because Get advances only over a byte Peek has found.
int TextReader::Peek(size_t ahead) {
  while (pos_ + ahead >= buffer_.size() && !ended_) {
    // Consumed bytes are dropped only when more must be read, so the buffer stays small without
    // moving its contents for each byte.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(pos_));
    pos_ = 0;
    size_t old = buffer_.size();
    buffer_.resize(old + kReadChunk);
    ssize_t n;
    do {
      n = ::read(fd_, buffer_.data() + old, kReadChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      int err = errno;
      // Takes back the room added for the read; otherwise its zero bytes would pass for text if
      // the caller caught the error and read on.
      buffer_.resize(old);
      RaiseError(ErrorFromErrno(err), "INPUT #");
    }
    buffer_.resize(old + static_cast<size_t>(n));
    if (n == 0) {
      ended_ = true;
    } else {
      // Only the new bytes are searched, as earlier ones were when they arrived. A chunk of "AB",
      // byte 26, "C" leaves "AB" and sets ended_, so the file is not read again.
      auto mark =
          std::find(buffer_.begin() + static_cast<long>(old), buffer_.end(), kEndOfFileMark);
      if (mark != buffer_.end()) {
        buffer_.erase(mark, buffer_.end());
        ended_ = true;
      }
    }
  }
  if (pos_ + ahead >= buffer_.size()) return -1;
  // Where char is signed, byte 255 would otherwise come back as -1 and look like the end of the
  // file.
  return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

int TextReader::Get() {
  int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

// Consumes one line end at most, in any of the forms CR, LF or CR LF. Of two LFs the second stays
// and stands for an empty line.
void TextReader::SkipLineEnd() {
  if (Peek() == '\r') {
    Get();
    if (Peek() == '\n') Get();
  } else if (Peek() == '\n') {
    Get();
  }
}

bool TextReader::AtEnd() {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "EOF");
  int c = Peek();
  if (c < 0) return true;
  // A single line end with nothing after it counts as the end already. With "\n" left this returns
  // true, with "\n\n" false. ReadItem and ReadLine ask here first, so they raise 62 at that point
  // instead of returning an empty text.
  if (c == '\n') return Peek(1) < 0;
  if (c == '\r') {
    int next = Peek(1);
    return next < 0 || (next == '\n' && Peek(2) < 0);
  }
  return false;
}

// Reads one field and the separator after it, so the next call starts at the next field. From
// `"A,B" x,5` the first call returns A,B and drops the x, the second returns 5. Quotes protect
// commas and blanks but not line ends: a line end closes the field even without a second quote.
std::string TextReader::ReadItem() {
  constexpr std::string_view kPlace = "INPUT #";
  if (AtEnd()) RaiseError(kErrInputPastEnd, kPlace);
  size_t skipped = 0;
  while (IsBlank(Peek())) {
    // Skipped bytes are limited as well, so a source that never ends, such as a device, cannot
    // hold the loop for ever.
    if (++skipped > kMaxItemLength) RaiseError(kErrInputPastEnd, kPlace);
    Get();
  }
  std::string item;
  if (Peek() == '"') {
    Get();
    for (int c = Peek(); c >= 0 && !IsLineEnd(c); c = Peek()) {
      Get();
      if (c == '"') break;
      // Tested before the byte is added: a field of exactly kMaxItemLength bytes passes, one more
      // raises 62.
      if (item.size() == kMaxItemLength) RaiseError(kErrInputPastEnd, kPlace);
      item += static_cast<char>(c);
    }
    skipped = 0;
    for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek()) {
      if (++skipped > kMaxItemLength) RaiseError(kErrInputPastEnd, kPlace);
      Get();
    }
  } else {
    for (int c = Peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = Peek()) {
      if (item.size() == kMaxItemLength) RaiseError(kErrInputPastEnd, kPlace);
      item += static_cast<char>(Get());
    }
    while (!item.empty() && IsBlank(item.back())) item.pop_back();
  }
  // Exactly one comma or one line end is taken. In "1,,2" the second call therefore meets a comma
  // at once and returns an empty field.
  if (Peek() == ',') {
    Get();
  } else {
    SkipLineEnd();
  }
  return item;
}

// Returns the whole line with its commas, quotes and blanks, where ReadItem would split and trim;
// the line end is consumed but not returned.
std::string TextReader::ReadLine() {
  constexpr std::string_view kPlace = "LINE INPUT #";
  if (AtEnd()) RaiseError(kErrInputPastEnd, kPlace);
  std::string line;
  for (int c = Peek(); c >= 0 && !IsLineEnd(c); c = Peek()) {
    if (line.size() == kMaxItemLength) RaiseError(kErrInputPastEnd, kPlace);
    line += static_cast<char>(Get());
  }
  SkipLineEnd();
  return line;
}

// ---------------------------------------------------------------------------------------------
// TextWriter

TextWriter::~TextWriter() {
  // Last chance for text still pending when nobody called Close. The result is ignored because an
  // exception leaving a destructor would end the program.
  if (fd_ >= 0) {
    WriteAll(fd_, pending_);
    ::close(fd_);
  }
}

void TextWriter::Open(const std::string& path, bool append) {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "OPEN");
  // Without append the old contents are gone as soon as the file is opened, not when the first
  // text is written. With it, O_APPEND sends each write to the current end of the file.
  fd_ = OpenFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0666, "OPEN");
  pending_.clear();
}

void TextWriter::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "PRINT #");
  pending_ += text;
  if (pending_.size() < kWriteChunk) return;
  int err = WriteAll(fd_, pending_);
  // Cleared even after a failure: part of the text may be in the file, and sending it again from
  // Close or the destructor would write that part twice.
  pending_.clear();
  if (err != 0) RaiseError(ErrorFromErrno(err), "PRINT #");
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

// Text without quotes or line ends, and within kMaxItemLength, comes back whole through ReadItem,
// with its commas and outer blanks.
void TextWriter::WriteQuotedLine(std::string_view text) {
  Write("\"");
  Write(text);
  Write("\"\r\n");
}

void TextWriter::Close() {
  if (!IsOpen()) return;
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  int closeErr = CloseFd(fd_);
  // Set before any error is raised, so the writer counts as closed even when closing failed, and
  // neither a second Close nor the destructor touches the descriptor again.
  fd_ = -1;
  // The first failure is the one reported. The close has its own check because some file systems,
  // network ones for instance, report a failed write only then.
  if (err == 0) err = closeErr;
  if (err != 0) RaiseError(ErrorFromErrno(err), "CLOSE");
}

// ---------------------------------------------------------------------------------------------
// AtomicTextWriter

AtomicTextWriter::~AtomicTextWriter() {
  // A writer destroyed without Commit removes its temporary file and leaves the target as it was.
  Discard();
}

// Serves each stage of a save. After a failed Commit the descriptor is closed already and just the
// temporary file is left to remove; after a successful one temp_ is empty and nothing is unlinked.
void AtomicTextWriter::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  pending_.clear();
  written_ = 0;
}

// Prepares a save that shows under the real name only at Commit: it settles the target and its
// mode, then creates a temporary file beside it. The members are set last, so an error on the way
// leaves the writer closed.
void AtomicTextWriter::Open(const std::string& path) {
  constexpr std::string_view kPlace = "OPEN";
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPlace);
  CheckName(path, kPlace);

  // Replace the file a link points to, not the link.
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }

  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) RaiseError(kErrPathFileAccess, kPlace);
    // Only plain files are replaced: renaming over a device (/dev/null, a printer port) or a pipe
    // would put a plain file in its place.
    if (!S_ISREG(st.st_mode)) RaiseError(kErrPathFileAccess, kPlace);
    // Keeps the permission, set-id and sticky bits and drops the file type.
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it goes to 0 and straight back. It is needed
    // because mkostemp creates files as 0600: a mask of 022 gives a new file 0644, as a plain open
    // would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string base = BaseOf(target);
  if (base.empty() || base == "." || base == "..") RaiseError(kErrBadFileName, kPlace);

  // The temporary file must be in the target's own folder, since rename cannot cross file systems.
  // "/d/R.TXT" gives "/d/.R.TXT.XXXXXX", and mkostemp replaces the X's in this string with the
  // name it really used.
  std::string temp = target.substr(0, target.size() - base.size()) + "." + base + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) RaisePathError(errno, target, kPlace);
  ::fchmod(fd, mode);  // best effort: the text matters more than the mode
  fd_ = fd;
  path_ = target;
  temp_ = temp;
  pending_.clear();
  written_ = 0;
}

void AtomicTextWriter::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "PRINT #");
  pending_ += text;
  // Counts all text accepted, whether written or still pending; Patch measures its offsets against
  // this.
  written_ += static_cast<long>(text.size());
  if (pending_.size() < kWriteChunk) return;
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  if (err != 0) {
    // With a piece missing the new file is useless, so the whole save is given up. Later calls to
    // Write or Commit then raise 52 until the writer is opened again.
    Discard();
    RaiseError(ErrorFromErrno(err), "PRINT #");
  }
}

void AtomicTextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void AtomicTextWriter::WriteQuotedLine(std::string_view text) {
  Write("\"");
  Write(text);
  Write("\"\r\n");
}

// Overwrites bytes already written, for a value known only after the text that follows it. It
// cannot make the text longer.
void AtomicTextWriter::Patch(long offset, std::string_view bytes) {
  constexpr std::string_view kPlace = "PUT";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  // Comparing with written_ - offset avoids a sum that could overflow. With 100 bytes written, two
  // bytes at offset 98 pass and three raise 5.
  if (offset < 0 || offset > written_ || static_cast<long>(bytes.size()) > written_ - offset) {
    RaiseError(kErrIllegalFunctionCall, kPlace);
  }
  // Pending text goes out first: the patched range may lie in it, and writing it afterwards would
  // cover the patch.
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  while (err == 0 && !bytes.empty()) {
    // pwrite leaves the file position where it is, so the next Write still continues at the end.
    ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  if (err != 0) {
    Discard();
    RaiseError(ErrorFromErrno(err), kPlace);
  }
}

void AtomicTextWriter::Commit() {
  constexpr std::string_view kPlace = "CLOSE";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  // The contents must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file. EINVAL means the file cannot be synced at all and is no reason to give up.
  if (err == 0 && ::fsync(fd_) != 0 && errno != EINVAL) err = errno;
  int closeErr = CloseFd(fd_);
  fd_ = -1;
  if (err == 0) err = closeErr;
  // The rename swaps the files in one step, so a reader of that name finds either the whole old
  // text or the whole new one. If this or an earlier step fails, the old file is still in place.
  if (err == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
  if (err != 0) {
    Discard();
    RaiseError(ErrorFromErrno(err), kPlace);
  }
  temp_.clear();
  written_ = 0;
  // Make the new name itself durable; a failure here loses nothing already in place.
  int dir = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// ---------------------------------------------------------------------------------------------
// RandomFile

void RandomFile::OpenWith(const std::string& path, int recordLength, int flags) {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "OPEN");
  // A length of at least 1 also keeps the division in RecordCount valid.
  if (recordLength < 1 || recordLength > 32767) RaiseError(kErrIllegalFunctionCall, "OPEN");
  fd_ = OpenFile(path, flags, 0666, "OPEN");
  recordLength_ = recordLength;
  // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is masked out and compared.
  readOnly_ = (flags & O_ACCMODE) == O_RDONLY;
}

void RandomFile::Open(const std::string& path, int recordLength) {
  OpenWith(path, recordLength, O_RDWR | O_CREAT);
}

// Unlike Open this does not create a missing file, and Put raises 54 on a file opened this way.
void RandomFile::OpenReadOnly(const std::string& path, int recordLength) {
  OpenWith(path, recordLength, O_RDONLY);
}

void RandomFile::Close() {
  // Every Put has reached the system already; closing has nothing left to report.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string RandomFile::Get(int record) {
  constexpr std::string_view kPlace = "GET";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  if (record < 1) RaiseError(kErrBadRecordNumber, kPlace);
  // Starts as all NULs, so a record wholly past the end comes back as NULs without an error, and
  // one cut off by the end is filled up with them.
  std::string bytes(static_cast<size_t>(recordLength_), '\0');
  // Records count from 1: with a length of 128, record 3 starts at byte 256. The cast comes before
  // the multiplication because the product can exceed an int, as for record 100000 with length
  // 32767.
  off_t offset = static_cast<off_t>(record - 1) * recordLength_;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseError(ErrorFromErrno(errno), kPlace);
    }
    if (n == 0) break;  // past the end: the rest stays NUL
    done += static_cast<size_t>(n);
  }
  return bytes;
}

void RandomFile::Put(int record, std::string_view bytes) {
  constexpr std::string_view kPlace = "PUT";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  if (readOnly_) RaiseError(kErrBadFileMode, kPlace);
  if (record < 1) RaiseError(kErrBadRecordNumber, kPlace);
  // Brings the data to exactly one record, so neighbours are never touched: with a length of 4,
  // "AB" is stored with two blanks after it and "ABCDE" as "ABCD".
  std::string data(bytes.substr(0, static_cast<size_t>(recordLength_)));
  data.resize(static_cast<size_t>(recordLength_), ' ');
  off_t offset = static_cast<off_t>(record - 1) * recordLength_;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n =
        ::pwrite(fd_, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseError(ErrorFromErrno(errno), kPlace);
    }
    done += static_cast<size_t>(n);
  }
}

long RandomFile::RecordCount() {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "LOF");
  struct stat st;
  if (::fstat(fd_, &st) != 0) RaiseError(ErrorFromErrno(errno), "LOF");
  // An incomplete last record is not counted: 300 bytes at length 128 give 2, though Get(3) still
  // returns the remaining 44 bytes and NULs.
  return static_cast<long>(st.st_size / recordLength_);
}

// Reads the four-byte float in the given column, counted from 1; column 3 is bytes 8 to 11 and
// needs a record of at least 12.
float FloatField(std::string_view record, int column) {
  if (column < 1 || static_cast<size_t>(column) * 4 > record.size()) {
    RaiseError(kErrIllegalFunctionCall, "CVS");
  }
  size_t at = static_cast<size_t>(column - 1) * 4;
  uint32_t bits = 0;
  // Goes from the last byte to the first, so the lowest byte is stored first whatever the
  // machine's own order. Bytes 00 00 80 3F become 3F800000, which is 1.0.
  for (int i = 3; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(record[at + static_cast<size_t>(i)]);
  }
  return std::bit_cast<float>(bits);
}

// ---------------------------------------------------------------------------------------------
// Names

bool FileExists(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat st;
  // Devices and pipes count as files here, folders do not; a link counts by what it points to, so
  // one that leads nowhere gives false.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void DeleteFile(const std::string& path) {
  constexpr std::string_view kPlace = "KILL";
  CheckName(path, kPlace);
  if (::unlink(path.c_str()) == 0) return;
  // Saved at once, because the lstat below may overwrite errno.
  int err = errno;
  struct stat st;
  // A folder gets 75 whatever errno unlink chose for it. lstat is used because unlink acts on a
  // link itself, so a link to a folder must not be taken for the folder.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    RaiseError(kErrPathFileAccess, kPlace);
  }
  RaisePathError(err, path, kPlace);
}

// The answer lies in whether it raises: the checks and error numbers are those of
// TextReader::Open, and nothing is read.
void TryOpenForReading(const std::string& path) {
  TextReader reader;
  reader.Open(path);
}

// ---------------------------------------------------------------------------------------------
// Printer

namespace {

// Starts the printer command with its standard input on a new pipe; returns the pipe's writing
// end and the process. The command's own output goes to /dev/null.
int StartPrinterCommand(std::string_view command, int& pid) {
  constexpr std::string_view kPlace = "LPRINT";
  // Words are split at blanks and no shell is involved, so quotes, wildcards and variables reach
  // the command as they stand.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && IsBlank(command[i])) ++i;
    size_t start = i;
    while (i < command.size() && !IsBlank(command[i])) ++i;
    if (i > start) words.emplace_back(command.substr(start, i - start));
  }
  if (words.empty()) RaiseError(kErrDeviceUnavailable, kPlace);
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must stay unchanged until the process
  // has been started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps both original ends out of the command. If it inherited the writing end, it
  // would hold its own input open and never see the end.
  if (::pipe2(fds, O_CLOEXEC) != 0) RaiseError(ErrorFromErrno(errno), kPlace);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Must follow the opening of /dev/null, since it copies whatever standard output is at that
  // point.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The command would inherit this program's blocked and ignored signals; it starts with none
  // blocked and SIGPIPE at its default instead.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child;
  // Reports failure through its return value, not errno, and looks the command up in PATH.
  int rc = ::posix_spawnp(&child, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    RaiseError(kErrDeviceUnavailable, kPlace);
  }
  pid = child;
  return fds[1];
}

// Waits for a process; returns its exit status, or -1 when it was ended by a signal.
int WaitFor(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // Also reached when there is no such child left to wait for; its status is then unknown, and
    // Close treats that as a failure.
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Printer::~Printer() {
  if (fd_ >= 0 && !pending_.empty()) {
    if (pipe_) {
      WriteAllToPipe(fd_, pending_);
    } else {
      WriteAll(fd_, pending_);
    }
  }
  Release();
}

void Printer::Release() {
  // The pipe must be closed before the wait: the command sees the end of its input only then, and
  // otherwise each would wait for the other.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (pid_ > 0) WaitFor(pid_);
  pid_ = -1;
  pipe_ = false;
  pending_.clear();
}

void Printer::Open() {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "LPRINT");
  // Unset and empty both mean LPT1.PRN in the current folder. A value such as "|lp -s" starts the
  // command "lp -s" and prints into its input; other values name a file or device that is appended
  // to.
  const char* setting = std::getenv("SUITE_PRINTER");
  std::string value = setting != nullptr ? setting : "";
  if (value.empty()) value = "LPT1.PRN";
  pending_.clear();
  if (value[0] == '|') {
    fd_ = StartPrinterCommand(std::string_view(value).substr(1), pid_);
    pipe_ = true;
  } else {
    fd_ = OpenFile(value, O_WRONLY | O_CREAT | O_APPEND, 0666, "LPRINT");
    pipe_ = false;
  }
}

// After a failure a file or device stays open and can take further text, while a command is closed
// and waited for, so the next Write raises 52.
void Printer::Flush() {
  int err = pipe_ ? WriteAllToPipe(fd_, pending_) : WriteAll(fd_, pending_);
  pending_.clear();
  if (err == 0) return;
  // A command that stopped reading cannot take the rest of the report: let it go.
  if (pipe_) Release();
  RaiseError(PrinterErrorNumber(err), "LPRINT");
}

void Printer::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "LPRINT");
  pending_ += text;
  if (pending_.size() >= kWriteChunk) Flush();
}

void Printer::Close() {
  if (!IsOpen()) return;
  int err = pipe_ ? WriteAllToPipe(fd_, pending_) : WriteAll(fd_, pending_);
  pending_.clear();
  int closeErr = CloseFd(fd_);
  fd_ = -1;
  if (err == 0) err = closeErr;
  int code = err != 0 ? PrinterErrorNumber(err) : 0;
  if (pid_ > 0) {
    // WaitFor comes first in the condition so that the process is collected even when an error is
    // already known. A command that fails or is killed gives 57 only if sending had succeeded.
    if (WaitFor(pid_) != 0 && code == 0) code = kErrDeviceIo;
    pid_ = -1;
  }
  pipe_ = false;
  if (code != 0) RaiseError(code, "LPRINT");
}

// ---------------------------------------------------------------------------------------------
// SerialPort

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number of digits only; -1 when the text is not one (or too large).
long ParseCount(std::string_view text) {
  // Nine digits keep the value within a 32-bit long. Since signs are refused, -1 cannot be
  // mistaken for a parsed number.
  if (text.empty() || text.size() > 9) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// termios takes named constants rather than plain numbers, so a speed outside the table cannot be
// set. `speed` is left untouched when false is returned.
bool SpeedOf(long baud, speed_t& speed) {
  static constexpr struct {
    long baud;
    speed_t speed;
  } kSpeeds[] = {{75, B75},       {110, B110},     {150, B150},     {300, B300},      {600, B600},
                 {1200, B1200},   {1800, B1800},   {2400, B2400},   {4800, B4800},    {9600, B9600},
                 {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const auto& entry : kSpeeds) {
    if (entry.baud == baud) {
      speed = entry.speed;
      return true;
    }
  }
  return false;
}

bool IsPseudoTerminal(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  // st_rdev is the number of the device itself; st_dev would be that of the file system holding
  // its name.
  unsigned int group = major(st.st_rdev);
  return group >= 136 && group <= 143;  // the groups of pseudo-terminal devices
}

}  // namespace

// Parses "COMn:" followed by speed, parity, data bits and stop bits by position, then options in
// any order. Case and blanks around the parts do not matter, and an empty one among the first four
// keeps its default. "com1:9600,n,8,1,cs500" gives port 1, 9600, N, 8, 1 and a timeout of 500 ms;
// what does not fit raises 64.
SerialSettings ParseSerialSettings(const std::string& text) {
  constexpr std::string_view kPlace = "OPEN COM";
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // This view and those in `parts` point into `upper`, which must not change from here on.
  std::string_view rest = Trim(upper);
  SerialSettings settings;
  if (rest.size() < 5 || rest.substr(0, 3) != "COM" || rest[3] < '1' || rest[3] > '9' ||
      rest[4] != ':') {
    RaiseError(kErrBadFileName, kPlace);
  }
  settings.port = rest[3] - '0';
  rest.remove_prefix(5);

  std::vector<std::string_view> parts;
  while (true) {
    size_t comma = rest.find(',');
    // Without a further comma this takes all that is left, so there is at least one part, and a
    // comma at the end adds an empty one.
    parts.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  speed_t speed;
  if (parts.size() > 0 && !parts[0].empty()) {
    settings.baud = ParseCount(parts[0]);
    // The -1 of an unreadable number is not in the table either, so one test covers both cases.
    if (!SpeedOf(settings.baud, speed)) RaiseError(kErrBadFileName, kPlace);
  }
  if (parts.size() > 1 && !parts[1].empty()) {
    if (parts[1].size() != 1 || std::string_view("NEOSM").find(parts[1][0]) == std::string::npos) {
      RaiseError(kErrBadFileName, kPlace);
    }
    settings.parity = parts[1][0];
  }
  if (parts.size() > 2 && !parts[2].empty()) {
    settings.dataBits = static_cast<int>(ParseCount(parts[2]));
    if (settings.dataBits < 5 || settings.dataBits > 8) RaiseError(kErrBadFileName, kPlace);
  }
  if (parts.size() > 3 && !parts[3].empty()) {
    settings.stopBits = static_cast<int>(ParseCount(parts[3]));
    if (settings.stopBits != 1 && settings.stopBits != 2) RaiseError(kErrBadFileName, kPlace);
  }
  for (size_t i = 4; i < parts.size(); ++i) {
    std::string_view option = parts[i];
    // Splits an option into its letters and what follows: "CS500" becomes "CS" and "500". An empty
    // option has an empty name and is refused, unlike an empty part among the first four.
    size_t letters = 0;
    while (letters < option.size() && option[letters] >= 'A' && option[letters] <= 'Z') ++letters;
    std::string_view name = option.substr(0, letters);
    std::string_view number = option.substr(letters);
    bool takesNumber = name == "CS" || name == "DS" || name == "CD" || name == "OP" ||
                       name == "RB" || name == "TB";
    bool plain = name == "RS" || name == "LF" || name == "PE" || name == "ASC" || name == "BIN";
    long value = number.empty() ? 0 : ParseCount(number);
    if (!(takesNumber || (plain && number.empty())) || value < 0 || value > 65535) {
      RaiseError(kErrBadFileName, kPlace);
    }
    // The other options are checked and accepted but change nothing. "CS" alone gives 0, with
    // which Write waits without limit.
    if (name == "CS") settings.timeoutMs = static_cast<int>(value);
  }
  return settings;
}

void SerialPort::Open(const std::string& text) {
  constexpr std::string_view kPlace = "OPEN COM";
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, kPlace);
  SerialSettings settings = ParseSerialSettings(text);
#ifndef CMSPAR
  if (settings.parity == 'S' || settings.parity == 'M') RaiseError(kErrAdvancedFeature, kPlace);
#endif

  // SUITE_COM2 can name the device for COM2; unset or empty, it is /dev/ttyS1, as those devices
  // count from 0.
  std::string variable = "SUITE_COM" + std::to_string(settings.port);
  const char* named = std::getenv(variable.c_str());
  std::string device = named != nullptr && *named != '\0'
                           ? std::string(named)
                           : "/dev/ttyS" + std::to_string(settings.port - 1);
  int fd;
  do {
    // Non-blocking keeps the open from waiting for a carrier signal. Unlike in OpenFile it stays
    // on, because Write needs EAGAIN to apply its timeout.
    fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    bool denied = errno == EACCES || errno == EPERM;
    RaiseError(denied ? kErrPermissionDenied : kErrDeviceUnavailable, kPlace);
  }

  struct termios tio;
  // Fails for whatever is not a terminal, so a plain file named by the variable is refused here
  // with 68.
  if (::tcgetattr(fd, &tio) != 0) {
    ::close(fd);
    RaiseError(kErrDeviceUnavailable, kPlace);
  }
  ::cfmakeraw(&tio);
  // With software flow control on, the XON and XOFF bytes in the data would be taken as commands
  // instead of being passed through.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // The old settings are cleared first because the new ones are added with OR; the size in
  // particular is a field of several bits, and leftovers would mix with it.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
  tio.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
  // CLOCAL ignores the modem's control lines, so a cable without them works; CREAD turns the
  // receiver on.
  tio.c_cflag |= CREAD | CLOCAL;
  if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
  switch (settings.parity) {
    case 'O':
      tio.c_cflag |= PARODD;
      break;
#ifdef CMSPAR
    case 'S':  // the parity bit always 0
      tio.c_cflag |= CMSPAR;
      break;
    case 'M':  // the parity bit always 1
      tio.c_cflag |= CMSPAR | PARODD;
      break;
#endif
    // E and N both land here: even parity is PARENB without PARODD, and PARENB is added below for
    // all but N.
    default:
      break;
  }
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  speed_t speed = B300;
  SpeedOf(settings.baud, speed);
  bool set = ::cfsetispeed(&tio, speed) == 0 && ::cfsetospeed(&tio, speed) == 0;
  // The framing: what a pseudo-terminal cannot take it keeps at its own eight bits, no parity.
  struct termios framed = tio;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // Sizes 5 to 8 map to entries 0 to 3, so 7 picks CS7; the parser has refused any other size
  // given.
  framed.c_cflag |= kSizes[settings.dataBits - 5];
  if (settings.parity != 'N') framed.c_cflag |= PARENB;
  if (set && ::tcsetattr(fd, TCSANOW, &framed) != 0) {
    tio.c_cflag |= CS8;
    // Only a pseudo-terminal gets this second try. A real line that refuses the framing must fail,
    // since the other end would not understand a different one.
    set = IsPseudoTerminal(fd) && ::tcsetattr(fd, TCSANOW, &tio) == 0;
  }
  if (!set) {
    ::close(fd);
    RaiseError(kErrDeviceUnavailable, kPlace);
  }
  // Set only when the port is fully configured; each failure above closes the descriptor itself
  // and leaves the object closed.
  fd_ = fd;
  timeoutMs_ = settings.timeoutMs;
}

void SerialPort::Write(std::string_view bytes) {
  constexpr std::string_view kPlace = "PRINT #";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    // EAGAIN means the output queue is full, which is a reason to wait and not an error.
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      int code = ErrorFromErrno(errno);
      // 75 speaks of a path or file, which does not fit a port that is already open, so it is
      // reported as 57.
      RaiseError(code == kErrPathFileAccess ? kErrDeviceIo : code, kPlace);
    }
    struct pollfd wait = {fd_, POLLOUT, 0};
    // The timeout covers one wait, not the whole call: each time the port takes some bytes it
    // starts afresh. poll reads -1 as no limit.
    int ready = ::poll(&wait, 1, timeoutMs_ == 0 ? -1 : timeoutMs_);
    if (ready == 0) RaiseError(kErrDeviceTimeout, kPlace);
    if (ready < 0 && errno != EINTR) RaiseError(kErrDeviceIo, kPlace);
  }
}

void SerialPort::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace suite
