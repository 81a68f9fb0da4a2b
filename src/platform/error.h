// Run-time errors: numbered failures raised by a statement and taken by the program's handler.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace suite {

// The error numbers the programs rely on.
enum ErrorNumber : int {
  kErrIllegalFunctionCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrDeviceTimeout = 24,
  kErrDeviceFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,
  kErrDeviceIo = 57,
  kErrFileAlreadyExists = 58,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadRecordNumber = 63,
  kErrBadFileName = 64,
  kErrTooManyFiles = 67,
  kErrDeviceUnavailable = 68,
  kErrCommBufferOverflow = 69,
  kErrPermissionDenied = 70,
  kErrDiskNotReady = 71,
  kErrDiskMedia = 72,
  kErrAdvancedFeature = 73,
  kErrRenameAcrossDisks = 74,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
};

// A failing statement: the error number and the place (a short name of the statement).
class RunError : public std::runtime_error {
 public:
  RunError(int code, std::string place);
  int code() const { return code_; }
  const std::string& place() const { return place_; }

 private:
  int code_;
  std::string place_;
};

[[noreturn]] void RaiseError(int code, std::string_view place = {});

// The run-time's text for an error number ("File not found"); "Unprintable error" when unknown.
std::string_view ErrorText(int code);

// The error number for an operating-system failure (errno value); one table for the whole suite.
int ErrorFromErrno(int err);

// Runs a statement and reports its error number, 0 when it succeeded. This is the building block
// of the handlers: retry the statement (call again), continue after it (ignore the number), or
// continue at a named place (branch on the number).
template <class Statement>
int Trap(Statement&& statement) {
  try {
    statement();
    return 0;
  } catch (const RunError& e) {
    return e.code();
  }
}

}  // namespace suite
