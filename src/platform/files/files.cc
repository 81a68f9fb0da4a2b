/*
 * Does file work on raw descriptors and turns failures into raised error numbers. The three file
 * classes get their descriptor from OpenFile, and a descriptor of -1 marks an object as closed.
 * Text reading pulls chunks into a buffer and looks ahead through Peek, on which the item and line
 * parsing rests. Text writing gathers output and passes it to WriteAll in blocks, so its errors
 * can surface late. Record access keeps no buffer and goes straight to an offset computed from the
 * record number.
 */
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/blanks.h"
#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/file_names.h"

namespace suite {

namespace {

constexpr size_t kReadChunk = 8192;
// A threshold, not a cap: one longer text goes out whole.
constexpr size_t kWriteChunk = 8192;
constexpr char kEndOfFileMark = 26;

// Takes an int so that Peek's -1 can be passed; the end of the file is not a line end, so loops
// test for it separately.
bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

}  // namespace

// A std::string can hold a NUL but c_str() is read only up to it, so "a\0b" would otherwise reach
// the file "a".
void CheckName(const std::string& path, std::string_view place) {
  if (path.empty() || path.find('\0') != std::string::npos) RaiseError(kErrBadFileName, place);
}

// The folder part of a name: "." for a bare name, "/" for a name right under the root.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Without this case "/x" would give an empty folder name.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as one; a failed stat counts as no folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error number for a failure to reach a named file. The system says "no such file" both for
// a missing file and for a missing folder on the way; the run-time tells them apart (53 and 76),
// so a missing folder is reported as a broken path.
int PathErrorNumber(int err, const std::string& path) {
  // The folder of a bare name is ".", so a missing "x" normally stays ENOENT, while "nofolder/x"
  // becomes ENOTDIR.
  if (err == ENOENT && !IsFolder(FolderOf(path))) err = ENOTDIR;
  return ErrorFromErrno(err);
}

[[noreturn]] void RaisePathError(int err, const std::string& path, std::string_view place) {
  RaiseError(PathErrorNumber(err, path), place);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  // The unsigned type matters: as a signed char, the byte 0xE9 would be negative and fail the test
  // for control characters.
  for (unsigned char c : name) {
    if (c < 32 || c == 127 || c == '/' || c == '\\') return false;
  }
  return true;
}

int OpenFile(const std::string& path, int flags, mode_t mode, std::string_view place) {
  CheckName(path, place);
  int fd;
  do {
    // O_NONBLOCK keeps a named pipe without a partner from holding up the open, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) RaisePathError(errno, path, place);
  struct stat st;
  // A folder opens without error for reading, so it must be refused here. Asking the descriptor
  // rather than the name tests the very object that was opened.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseError(kErrPathFileAccess, place);
  }
  // Non-blocking mode served only the open; left on, a read from an empty pipe would fail with
  // EAGAIN instead of waiting.
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the data, so the view moves past what was accepted. After an
    // error, an unknown part may already be written.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int ReadAll(int fd, std::string& out, size_t limit) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    out.append(buf, static_cast<size_t>(n));
    // Tested after the append, so `out` can pass the limit by up to one buffer (65536 bytes);
    // exactly `limit` bytes are still accepted. Bytes already in `out` at the call count too.
    if (out.size() > limit) return -1;
  }
}

int WriteAllToPipe(int fd, std::string_view data) {
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  // A SIGPIPE already waiting before the write belongs to someone else and must not be swallowed
  // below.
  bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  int err = WriteAll(fd, data);
  if (err == EPIPE && !wasPending) {
    struct timespec zero = {0, 0};
    // The blocked signal stays pending after the failed write. It is taken off here, before the
    // old mask returns, or unblocking would deliver it. The zero timeout keeps this from waiting.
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

// ---------------------------------------------------------------------------------------------
// TextReader

void TextReader::Open(const std::string& path) {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "open file");
  // When OpenFile raises, fd_ is not assigned and the reader stays closed.
  fd_ = OpenFile(path, O_RDONLY, 0, "open file");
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

// Drops the consumed bytes, then appends chunks until the wanted position is in the buffer or the
// input has ended. With 8192 bytes held, pos_ 8190 and ahead 2, the last 2 bytes move to the front
// and new ones land from index 2. Peeking never advances pos_ past unread text.
int TextReader::Peek(size_t ahead) {
  while (pos_ + ahead >= buffer_.size() && !ended_) {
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
      // Takes back the unfilled space, which would otherwise pass for NUL characters in the file.
      buffer_.resize(old);
      RaiseError(ErrorFromErrno(err), "read file");
    }
    buffer_.resize(old + static_cast<size_t>(n));
    if (n == 0) {
      ended_ = true;
    } else {
      // Only the new bytes are searched, as the older ones were searched on arrival. The mark and
      // what follows it are cut, so callers just see the end.
      auto mark =
          std::find(buffer_.begin() + static_cast<long>(old), buffer_.end(), kEndOfFileMark);
      if (mark != buffer_.end()) {
        buffer_.erase(mark, buffer_.end());
        ended_ = true;
      }
    }
  }
  if (pos_ + ahead >= buffer_.size()) return -1;
  // The cast keeps byte 0xFF at 255, distinct from the -1 for the end.
  return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

int TextReader::Get() {
  int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

void TextReader::SkipLineEnd() {
  if (Peek() == '\r') {
    Get();
    if (Peek() == '\n') Get();
  } else if (Peek() == '\n') {
    Get();
  }
}

// Looks up to two characters ahead and consumes nothing. "\r\n" is the end, but "\r\n\r\n" is not:
// the second line is still an empty item.
bool TextReader::AtEnd() {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "end of file");
  int c = Peek();
  if (c < 0) return true;
  if (c == '\n') return Peek(1) < 0;
  if (c == '\r') {
    int next = Peek(1);
    return next < 0 || (next == '\n' && Peek(2) < 0);
  }
  return false;
}

// Consumes an item and the one separator after it. For "a,\r\nb" the comma goes with "a", so the
// line end left over yields an empty item before "b". A comma that ends the file adds no further
// item.
std::string TextReader::ReadItem() {
  constexpr std::string_view kPlace = "read file";
  if (AtEnd()) RaiseError(kErrInputPastEnd, kPlace);
  size_t skipped = 0;
  while (IsBlank(Peek())) {
    // Peek discards consumed bytes, so memory would not stop an endless run of blanks; this count
    // does. 4096 blanks pass, the next one raises.
    if (++skipped > kMaxItemLength) RaiseError(kErrInputPastEnd, kPlace);
    Get();
  }
  std::string item;
  if (Peek() == '"') {
    Get();
    // The character is peeked before it is taken, so a line end stays for SkipLineEnd. A doubled
    // quote is no escape: "a""b" gives a, and the rest is dropped.
    for (int c = Peek(); c >= 0 && !IsLineEnd(c); c = Peek()) {
      Get();
      if (c == '"') break;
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
  if (Peek() == ',') {
    Get();
  } else {
    SkipLineEnd();
  }
  return item;
}

// Starts wherever the last read stopped: after the item 7 of "7,8" it returns "8". Leading and
// trailing blanks are kept.
std::string TextReader::ReadLine() {
  constexpr std::string_view kPlace = "read line";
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
  if (fd_ >= 0) {
    // The result is dropped because raising from a destructor would end the program.
    WriteAll(fd_, pending_);
    ::close(fd_);
  }
}

void TextWriter::Open(const std::string& path, bool append) {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "open file");
  fd_ = OpenFile(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0666, "open file");
  pending_.clear();
}

void TextWriter::Write(std::string_view text) {
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "write file");
  pending_ += text;
  if (pending_.size() < kWriteChunk) return;
  int err = WriteAll(fd_, pending_);
  // Emptied before raising, so that Close or the destructor does not write the failed block again.
  pending_.clear();
  if (err != 0) RaiseError(ErrorFromErrno(err), "write file");
}

void TextWriter::Close() {
  if (!IsOpen()) return;
  int err = WriteAll(fd_, pending_);
  pending_.clear();
  int closeErr = CloseFd(fd_);
  // The object is marked closed before the error is raised, and the first of the two errors wins.
  fd_ = -1;
  if (err == 0) err = closeErr;
  if (err != 0) RaiseError(ErrorFromErrno(err), "close file");
}

// ---------------------------------------------------------------------------------------------
// RandomFile

void RandomFile::OpenWith(const std::string& path, int recordLength, int flags) {
  if (IsOpen()) RaiseError(kErrFileAlreadyOpen, "open file");
  if (recordLength < 1 || recordLength > 32767) RaiseError(kErrIllegalFunctionCall, "open file");
  fd_ = OpenFile(path, flags, 0666, "open file");
  recordLength_ = recordLength;
  // The access mode is a field of the flags, not a single bit, so it must be masked out before
  // comparing.
  readOnly_ = (flags & O_ACCMODE) == O_RDONLY;
}

void RandomFile::Open(const std::string& path, int recordLength) {
  OpenWith(path, recordLength, O_RDWR | O_CREAT);
}

void RandomFile::OpenReadOnly(const std::string& path, int recordLength) {
  OpenWith(path, recordLength, O_RDONLY);
}

void RandomFile::Close() {
  // Every Put has reached the system already; closing has nothing left to report.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string RandomFile::Get(int record) {
  constexpr std::string_view kPlace = "read record";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  if (record < 1) RaiseError(kErrBadRecordNumber, kPlace);
  std::string bytes(static_cast<size_t>(recordLength_), '\0');
  // The cast comes before the product, which would overflow an int: record 70000 of length 32767
  // starts at 2293657233. Record 3 of length 5 starts at 10.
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
  constexpr std::string_view kPlace = "write record";
  if (!IsOpen()) RaiseError(kErrBadFileNumber, kPlace);
  if (readOnly_) RaiseError(kErrBadFileMode, kPlace);
  if (record < 1) RaiseError(kErrBadRecordNumber, kPlace);
  // Exactly one record is written, so neighbours stay untouched: at length 5, "abc" gains two
  // blanks and "0123456789" becomes "01234".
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
  if (!IsOpen()) RaiseError(kErrBadFileNumber, "file length");
  struct stat st;
  if (::fstat(fd_, &st) != 0) RaiseError(ErrorFromErrno(errno), "file length");
  // An incomplete last record is not counted: 17 bytes at length 50 give 0. OpenWith refuses
  // lengths below 1, so the divisor is not zero.
  return static_cast<long>(st.st_size / recordLength_);
}

float FloatField(std::string_view record, int column) {
  if (column < 1 || static_cast<size_t>(column) * 4 > record.size()) {
    RaiseError(kErrIllegalFunctionCall, "number field");
  }
  size_t at = static_cast<size_t>(column - 1) * 4;
  uint32_t bits = 0;
  // Goes from the highest byte down, so the result does not depend on the machine's byte order: 00
  // 00 C0 3F becomes 0x3FC00000, which is 1.5.
  for (int i = 3; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(record[at + static_cast<size_t>(i)]);
  }
  return std::bit_cast<float>(bits);
}

// ---------------------------------------------------------------------------------------------
// Names

bool FileExists(const std::string& path) {
  // A bad name is simply absent here, where DeleteFile raises.
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void DeleteFile(const std::string& path) {
  constexpr std::string_view kPlace = "delete file";
  CheckName(path, kPlace);
  if (::unlink(path.c_str()) == 0) return;
  // Saved because lstat below may overwrite errno. lstat looks at a link itself, so a link to a
  // folder is not taken for a folder.
  int err = errno;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    RaiseError(kErrPathFileAccess, kPlace);
  }
  RaisePathError(err, path, kPlace);
}

// The reader's destructor closes the file; nothing is read.
void TryOpenForReading(const std::string& path) {
  TextReader reader;
  reader.Open(path);
}

}  // namespace suite
