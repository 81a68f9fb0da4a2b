// Run-time errors: numbered failures raised by a statement and taken by the program's handler.
#pragma once

#include <cmath>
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

// A failing statement: the error number, the place (a short name of the operation) and the
// program line reached when it was raised (the innermost ErrorLineScope; 0 outside any).
class RunError : public std::runtime_error {
 public:
  RunError(int code, std::string place);
  int code() const { return code_; }
  const std::string& place() const { return place_; }
  int line() const { return line_; }

 private:
  int code_;
  std::string place_;
  int line_;
};

// Marks the program line reached for errors raised while the scope lasts; scopes nest, the
// innermost one counts. Programs number the steps that may fail, so an error report can say
// where it happened.
class ErrorLineScope {
 public:
  explicit ErrorLineScope(int line);
  ~ErrorLineScope();
  ErrorLineScope(const ErrorLineScope&) = delete;
  ErrorLineScope& operator=(const ErrorLineScope&) = delete;

 private:
  int previous_;
};

// The number of the place an error happened: the line of its ErrorLineScope, else a number worked
// out from the place's name alone (1 to 32767), so the same failing place always gives the same
// number, from build to build.
int ErrorLine(const RunError& error);

// "SYSTEM ERROR # n AT LINE # m.  PRESS ANY KEY TO EXIT." with both numbers written as number
// texts (a leading blank for the sign and a trailing blank).
std::string SystemErrorText(const RunError& error);

[[noreturn]] void RaiseError(int code, std::string_view place = {});

// The run-time's text for an error number ("File not found"); "Unprintable error" when unknown.
std::string_view ErrorText(int code);

// The text of error `code` met on the file `path`: ErrorText, but "Read-only file system" for a
// refusal (70) where the file, or the folder it would be made in, lies on one.
std::string FileErrorText(int code, const std::string& path);

// The short note of a failure about a file: "File not found: C2.DAT" ("Read-only file system:
// LPT1.PRN" as FileErrorText says it).
std::string FileErrorNote(int code, std::string_view name);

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

// Runs a step until it succeeds. When it raises, `recover` sees the error and decides: true runs
// the step again (the user has put the device right), false lets the error go on to the program's
// handler. `recover` may also end the program itself.
template <class Step, class Recover>
void RetryStep(Step&& step, Recover&& recover) {
  for (;;) {
    try {
      step();
      return;
    } catch (const RunError& e) {
      if (!recover(e)) throw;
    }
  }
}

// Division that fails as the run-time's does, since floating-point division does not trap: a zero
// divisor raises 11 (division by zero), a result too large for the type raises 6 (overflow).
template <class Real>
Real CheckedDivide(Real dividend, Real divisor) {
  if (divisor == Real(0)) RaiseError(kErrDivisionByZero, "divide");
  Real quotient = dividend / divisor;
  if (!std::isfinite(quotient) && std::isfinite(dividend) && std::isfinite(divisor)) {
    RaiseError(kErrOverflow, "divide");
  }
  return quotient;
}

}  // namespace suite
