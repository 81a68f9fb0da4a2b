// The sink of a printer file or device: the text appended to the path SUITE_PRINTER names. A
// plain file is held locked (flock) for the job, so sessions printing into one file take turns,
// and is cut back to its size at the start when the job fails.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/error.h"
#include "platform/files/file_descriptors.h"
#include "platform/files/printer.h"
#include "platform/files/printer_sink.h"
#include "platform/files/printer_wait.h"

namespace suite {
namespace {

constexpr size_t kWriteChunk = 8192;

// A failure while sending to the printer: a full disk keeps its number, all else is 57.
int PrinterErrorNumber(int err) {
  int code = ErrorFromErrno(err);
  return code == kErrDiskFull ? code : kErrDeviceIo;
}

class FileSink : public PrinterSink {
 public:
  FileSink(const std::string& path, PrintWatch* watch) : path_(path), watch_(watch) {
    // A link under the name is followed only where nobody else could have planted it.
    fd_ = OpenThroughTrustedLinks(path, O_WRONLY | O_CREAT | O_APPEND, 0666, kPrinterPlace);
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      HoldFile();
      // Taken once the file is this job's alone, so a roll-back cuts only the job's own bytes.
      if (::fstat(fd_, &st) == 0) startSize_ = st.st_size;
    }
  }
  ~FileSink() override {
    // An unfinished job is given up: a printer file loses it.
    TakeBack();
    if (fd_ >= 0) ::close(fd_);
  }

  bool IsOpen() const override { return fd_ >= 0; }

  void Write(std::string_view text) override {
    pending_ += text;
    if (pending_.size() < kWriteChunk) return;
    int err = WriteAll(fd_, pending_);
    pending_.clear();
    if (err == 0) return;
    TakeBack();
    RaiseError(PrinterErrorNumber(err), kPrinterPlace);
  }

  std::string Close() override {
    int err = WriteAll(fd_, pending_);
    pending_.clear();
    if (err != 0) TakeBack();
    int closeErr = CloseFd(fd_);
    fd_ = -1;
    if (err == 0) err = closeErr;
    if (err != 0) RaiseError(PrinterErrorNumber(err), kPrinterPlace);
    return path_;
  }

 private:
  // Sessions printing into one file take turns for the length of a job: a report written by
  // another session while this job runs would otherwise sit after the start this job rolls back
  // to. The wait is watched as a printer command is (Esc gives the printout up, the time limit
  // makes it a device error); a file system without locks is used without one.
  void HoldFile() {
    const long start = NowMs();
    bool watched = false;
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break;
      if (const WaitEnd end = CheckWait(watch_, start, watched); end != WaitEnd::kNone) {
        if (watched) watch_->End();
        ::close(fd_);
        fd_ = -1;
        RaiseWaitEnd(end);
      }
      ::poll(nullptr, 0, 10);
    }
    if (watched) watch_->End();
  }

  // The printer file back to its size at the start; a device cannot be taken back.
  void TakeBack() {
    if (fd_ >= 0 && startSize_ >= 0) {
      [[maybe_unused]] int ignored = ::ftruncate(fd_, startSize_);
    }
  }

  std::string path_;
  PrintWatch* watch_;
  int fd_ = -1;
  long startSize_ = -1;  // a printer file's size at the start; -1 for a device
  std::string pending_;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenFileSink(const std::string& path, PrintWatch* watch) {
  return std::unique_ptr<PrinterSink>(new FileSink(path, watch));
}

}  // namespace suite
