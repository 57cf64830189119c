// The failures a run can end with. Each carries the message the user sees;
// the front ends only display it. Detail() holds extra lines that say where
// the failure is (where in the file, which degree of freedom...): the
// command-line tool prints them under the message, the window's message box
// shows them under it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lorvana {

// I/O error numbers. The first five have messages of their own; any other
// number is shown as "I/O error N". They are the numbers Windows gives, since
// that is where the model files and their users come from.
enum IoErrorNumber : int {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidNumericInput = 106,
  DiskFull = 112,
  InvalidName = 123,
  NameTooLong = 206,
};

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string detail = "")
      : std::runtime_error(message), detail_(std::move(detail)) {}
  std::string Message() const { return what(); }
  const std::string& Detail() const { return detail_; }
  void SetDetail(std::string detail) { detail_ = std::move(detail); }

 private:
  std::string detail_;
};

class EInOutError : public Exception {
 public:
  explicit EInOutError(int errorCode, std::string detail = "");
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

// An operation without a valid result, such as 0/0.
class EInvalidOp : public Exception {
 public:
  explicit EInvalidOp(std::string detail = "");
};

// A nonzero value divided by zero.
class EZeroDivide : public Exception {
 public:
  explicit EZeroDivide(std::string detail = "");
};

// A result beyond the range of doubles.
class EOverflow : public Exception {
 public:
  explicit EOverflow(std::string detail = "");
};

// Memory ran out during a run.
class EOutOfMemory : public Exception {
 public:
  explicit EOutOfMemory(std::string detail = "");
};

// A failure the program did not foresee: a fault of its own rather than of
// the model or the files. Detail() says what was caught.
class EInternalError : public Exception {
 public:
  explicit EInternalError(std::string detail = "");
};

// A library the program loads while it runs (the sparse solver's) is
// missing, broken, or not the one the program was built for: the
// installation is at fault, not the model.
class ELibraryError : public Exception {
 public:
  explicit ELibraryError(std::string detail = "");
};

// The user stopped the run (the window's "Cancelar"); nothing was written.
class ECancelled : public Exception {
 public:
  ECancelled();
};

// A model the program refuses before it can do harm: a bar that refers to a
// node or property that does not exist, or tables too large for memory.
class EModelError : public Exception {
 public:
  using Exception::Exception;
};

// The failure being handled, whatever was thrown, as one of the program's:
// its own exceptions unchanged, memory running out as EOutOfMemory, anything
// else as EInternalError. Only inside a catch block.
[[noreturn]] void RethrowAsProgramFailure();
// The same, as a value for a front end to show.
Exception CurrentFailure();

// The message of an I/O error number.
std::string IoErrorMessage(int errorCode);

// The text a message box shows for a message: a full stop is added when the
// last character sorts after "." (every message above ends in a letter or a
// digit, so each gets one).
std::string DisplayText(const std::string& message);

// "1 node", "6 nodes": a count with its noun, for messages.
std::string Counted(int64_t count, const char* singular, const char* plural);

// Raises EInOutError for a failed file operation on `name`, given the errno
// of the failure. The one place where operating-system errors become I/O
// error numbers.
[[noreturn]] void RaiseIoError(int err, const std::string& name);

}  // namespace lorvana
