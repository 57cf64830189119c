#include "model/Errors.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <sys/stat.h>

namespace lorvana {

std::string IoErrorMessage(int errorCode) {
  switch (errorCode) {
    case FileNotFound: return "File not found";
    case PathNotFound: return "Invalid filename";
    case TooManyOpenFiles: return "Too many open files";
    case AccessDenied: return "File access denied";
    case InvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(errorCode);
  }
}

EInOutError::EInOutError(int errorCode, std::string detail)
    : Exception(IoErrorMessage(errorCode), std::move(detail)), errorCode_(errorCode) {}

EInvalidOp::EInvalidOp(std::string detail)
    : Exception("Invalid floating point operation", std::move(detail)) {}

EZeroDivide::EZeroDivide(std::string detail)
    : Exception("Floating point division by zero", std::move(detail)) {}

EOverflow::EOverflow(std::string detail)
    : Exception("Floating point overflow", std::move(detail)) {}

EOutOfMemory::EOutOfMemory(std::string detail) : Exception("Out of memory", std::move(detail)) {}

EInternalError::EInternalError(std::string detail) : Exception("Unexpected internal error", std::move(detail)) {}

ELibraryError::ELibraryError(std::string detail)
    : Exception("A library the program needs is missing or broken", std::move(detail)) {}

ECancelled::ECancelled() : Exception("Analysis cancelled") {}

void RethrowAsProgramFailure() {
  try {
    throw;
  } catch (const Exception&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("the run needed more memory than this computer has free");
  } catch (const std::exception& e) {
    throw EInternalError(e.what());
  } catch (...) {
    throw EInternalError("an exception of no known type");
  }
}

Exception CurrentFailure() {
  try {
    RethrowAsProgramFailure();
  } catch (const Exception& e) {
    return e;
  }
}

std::string DisplayText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

std::string Counted(int64_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

namespace {

// A missing file is "File not found" only when the folder it should be in
// exists; otherwise the path itself is wrong.
bool FolderOfNameExists(const std::string& name) {
  std::string::size_type slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info;
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows numbers for the failures that have one; what is left keeps its
// errno, which the detail line names.
int IoErrorNumberOf(int err, const std::string& name) {
  switch (err) {
    case ENOENT: return FolderOfNameExists(name) ? FileNotFound : PathNotFound;
    case ENOTDIR: return PathNotFound;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return AccessDenied;
    case ENOSPC:
    case EDQUOT: return DiskFull;
    case ENAMETOOLONG: return NameTooLong;
    case ELOOP: return 1921;    // the name cannot be resolved
    case EIO: return 1117;      // a device I/O error
    case EBUSY:
    case ETXTBSY: return 32;    // the file is in use
    case EFBIG: return 223;     // the file is too large
    case EINVAL: return 87;     // an invalid parameter
    case ENXIO:
    case ENODEV: return 21;     // the device is not ready
    default: return err;
  }
}

}  // namespace

void RaiseIoError(int err, const std::string& name) {
  std::string detail = name.empty() ? std::string(std::strerror(err))
                                    : "\"" + name + "\": " + std::strerror(err);
  throw EInOutError(IoErrorNumberOf(err, name), detail);
}

}  // namespace lorvana
