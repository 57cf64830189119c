#include "model/Files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Errors.h"

namespace lorvana {

File::File(const std::string& name, Mode mode) : name_(name) {
  if (name.find_first_of("*?") != std::string::npos) {
    throw EInOutError(InvalidName, "\"" + name + "\": wildcard characters are not allowed in a file name");
  }
  if (mode != Mode::Read) {
    // A write past the file size limit (ulimit -f) would otherwise end the
    // program by signal; ignored, it fails like a write to a full disk.
    static const bool sizeLimitIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)sizeLimitIgnored;
  }
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Create: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Append: flags |= O_WRONLY | O_APPEND; break;
  }
  fd_ = ::open(name.c_str(), flags, 0666);
  if (fd_ < 0) RaiseIoError(errno, name);
  // Opening a folder for reading succeeds here, unlike on Windows.
  struct stat info;
  if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    RaiseIoError(EISDIR, name);
  }
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t File::Read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) RaiseIoError(errno, name_);
  }
}

void File::Write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseIoError(errno, name_);
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void File::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseIoError(errno, name_);
}

}  // namespace lorvana
