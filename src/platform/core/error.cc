#include "platform/core/error.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/core/number_text.h"

namespace suite {

namespace {

thread_local int currentLine = 0;

std::string Message(int code, const std::string& place) {
  std::string text = "error " + std::to_string(code) + ": " + std::string(ErrorText(code));
  if (!place.empty()) text += " (" + place + ")";
  return text;
}

struct ErrorEntry {
  int code;
  std::string_view text;
};

constexpr ErrorEntry kErrorTexts[] = {
    {kErrIllegalFunctionCall, "Illegal function call"},
    {kErrOverflow, "Overflow"},
    {kErrOutOfMemory, "Out of memory"},
    {kErrDivisionByZero, "Division by zero"},
    {kErrTypeMismatch, "Type mismatch"},
    {kErrDeviceTimeout, "Device timeout"},
    {kErrDeviceFault, "Device fault"},
    {kErrOutOfPaper, "Out of paper"},
    {kErrBadFileNumber, "Bad file name or number"},
    {kErrFileNotFound, "File not found"},
    {kErrBadFileMode, "Bad file mode"},
    {kErrFileAlreadyOpen, "File already open"},
    {kErrDeviceIo, "Device I/O error"},
    {kErrFileAlreadyExists, "File already exists"},
    {kErrDiskFull, "Disk full"},
    {kErrInputPastEnd, "Input past end of file"},
    {kErrBadRecordNumber, "Bad record number"},
    {kErrBadFileName, "Bad file name"},
    {kErrTooManyFiles, "Too many files"},
    {kErrDeviceUnavailable, "Device unavailable"},
    {kErrCommBufferOverflow, "Communication-buffer overflow"},
    {kErrPermissionDenied, "Permission denied"},
    {kErrDiskNotReady, "Disk not ready"},
    {kErrDiskMedia, "Disk-media error"},
    {kErrAdvancedFeature, "Advanced feature unavailable"},
    {kErrRenameAcrossDisks, "Rename across disks"},
    {kErrPathFileAccess, "Path/File access error"},
    {kErrPathNotFound, "Path not found"},
};

// The one table from operating-system failures to error numbers. Whatever is not listed is a
// failure to get at the file as asked: 75.
struct ErrnoEntry {
  int err;
  int code;
};

const ErrnoEntry kErrnoTable[] = {
    {ENOENT, kErrFileNotFound},
    {ENOTDIR, kErrPathNotFound},  // a part of the path is not a folder
    {ELOOP, kErrPathNotFound},    // the path goes round in circles through links
    {ENAMETOOLONG, kErrBadFileName},
    {EINVAL, kErrBadFileName},  // a name the file system does not take
    {EILSEQ, kErrBadFileName},
    {EACCES, kErrPermissionDenied},
    {EPERM, kErrPermissionDenied},
    {EROFS, kErrPermissionDenied},
    {ETXTBSY, kErrPathFileAccess},
    {EISDIR, kErrPathFileAccess},
    {EBUSY, kErrPathFileAccess},
    {ENOTEMPTY, kErrPathFileAccess},
    {EEXIST, kErrFileAlreadyExists},
    {EXDEV, kErrRenameAcrossDisks},
    {ENOSPC, kErrDiskFull},
    {EDQUOT, kErrDiskFull},
    {EFBIG, kErrDiskFull},  // past the largest file allowed: no more room for this file
    {EIO, kErrDeviceIo},
    {EPIPE, kErrDeviceIo},  // the reading end (a printer command) went away
    {EMFILE, kErrTooManyFiles},
    {ENFILE, kErrTooManyFiles},
    {ENXIO, kErrDeviceUnavailable},
    {ENODEV, kErrDeviceUnavailable},
    {ENOTTY, kErrDeviceUnavailable},  // the device is not a terminal line (serial port expected)
    {ETIMEDOUT, kErrDeviceTimeout},
    {EAGAIN, kErrDeviceTimeout},  // a device that would not take or give data in time
    {ENOMEM, kErrOutOfMemory},
    {EBADF, kErrBadFileNumber},
#ifdef ENOMEDIUM
    {ENOMEDIUM, kErrDiskNotReady},
#endif
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, kErrDiskMedia},
#endif
};

}  // namespace

RunError::RunError(int code, std::string place)
    : std::runtime_error(Message(code, place)),
      code_(code),
      place_(std::move(place)),
      line_(currentLine) {}

ErrorLineScope::ErrorLineScope(int line) : previous_(currentLine) {
  currentLine = line;
}

ErrorLineScope::~ErrorLineScope() {
  currentLine = previous_;
}

int ErrorLine(const RunError& error) {
  if (error.line() != 0) return error.line();
  // FNV-1a over the place's name: fixed constants, so the number never changes between builds.
  uint32_t hash = 2166136261u;
  for (char c : error.place()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash % 32767u) + 1;
}

std::string SystemErrorText(const RunError& error) {
  int code = error.code() < -32768 || error.code() > 32767 ? 0 : error.code();
  return "SYSTEM ERROR # " + PrintedNumber(static_cast<int16_t>(code)) + " AT LINE # " +
         PrintedNumber(static_cast<int16_t>(ErrorLine(error))) + ".  PRESS ANY KEY TO EXIT.";
}

void RaiseError(int code, std::string_view place) {
  throw RunError(code, std::string(place));
}

std::string_view ErrorText(int code) {
  for (const ErrorEntry& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Unprintable error";
}

std::string FileErrorText(int code, const std::string& path) {
  if (code == kErrPermissionDenied && !path.empty()) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct statvfs fs;
    for (const std::string& at : {path, folder}) {
      if (::statvfs(at.c_str(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return "Read-only file system";
        break;
      }
    }
  }
  return std::string(ErrorText(code));
}

std::string FileErrorNote(int code, std::string_view name) {
  return FileErrorText(code, std::string(name)) + ": " + std::string(name);
}

int ErrorFromErrno(int err) {
  for (const ErrnoEntry& entry : kErrnoTable) {
    if (entry.err == err) return entry.code;
  }
  return kErrPathFileAccess;
}

}  // namespace suite
