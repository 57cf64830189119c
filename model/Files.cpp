#include "model/Files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "model/Errors.h"

namespace lorvana {

namespace {

void RefuseWildcards(const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos) {
    throw EInOutError(InvalidName, "\"" + name + "\": wildcard characters are not allowed in a file name");
  }
}

// A write past the file size limit (ulimit -f) would otherwise end the
// program by signal; ignored, it fails like a write to a full disk.
void IgnoreFileSizeSignal() {
  static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)ignored;
}

}  // namespace

File::File(const std::string& name, Mode mode) : name_(name) {
  RefuseWildcards(name);
  if (mode != Mode::Read) IgnoreFileSizeSignal();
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

File::File(const std::string& name, int fd) : name_(name), fd_(fd) { IgnoreFileSizeSignal(); }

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

// ------------------------------------------------------------ OutputFile

namespace {

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// /proc and /sys hold the kernel's own files and links to files the
// process has open (/dev/stdout is /proc/self/fd/1): none can be replaced.
bool InKernelFolder(const std::string& path) {
  struct statfs info;
  return statfs(FolderOf(path).c_str(), &info) == 0 &&
         (info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC);
}

// The path of the file that writing `name` replaces, its links followed one
// by one: a regular file (`replaced` then describes it) or a name not yet
// taken. Empty for a name to write directly; for one that can't be
// resolved, the open then gives the failure it always gave.
std::string ReplacedPath(const std::string& name, std::optional<struct stat>& replaced) {
  if (name.empty() || name.back() == '/') return "";
  std::string path = name;
  for (int links = 0; links < 40; ++links) {
    if (InKernelFolder(path)) return "";
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? path : "";
    if (!S_ISLNK(info.st_mode)) {
      if (!S_ISREG(info.st_mode)) return "";
      replaced = info;
      return path;
    }
    char target[PATH_MAX];
    ssize_t size = ::readlink(path.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) == sizeof target) return "";
    std::string next(target, static_cast<std::size_t>(size));
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  return "";
}

// The new files of the OutputFiles not yet finished, for
// RemoveUnfinishedFiles: a path is listed from the moment its file is made
// until it takes its name or is removed, and stays put meanwhile. More
// files at once than there are places go unlisted.
std::atomic<const char*> unfinished[16];

void List(const char* path) {
  for (std::atomic<const char*>& place : unfinished) {
    const char* empty = nullptr;
    if (place.compare_exchange_strong(empty, path)) return;
  }
}

void Unlist(const char* path) {
  for (std::atomic<const char*>& place : unfinished) {
    const char* listed = path;
    if (place.compare_exchange_strong(listed, nullptr)) return;
  }
}

// A new empty file in `folder` that no one else has, with the permissions
// any new file gets, listed as unfinished. Hidden, and short whatever the
// report's name is, so it fits wherever the name fits. −1 and errno on
// failure.
int CreateTemporary(const std::string& folder, std::string& path) {
  static std::atomic<uint64_t> made{0};
  // No signal between making the file and listing it.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  int fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t n = (uint64_t(getpid()) << 40) ^ (made++ * 0x9E3779B97F4A7C15u) ^ uint64_t(now.tv_nsec);
    std::string tag;
    for (int k = 0; k < 10; ++k, n /= 36) tag += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    path = folder + "/.lorvana-" + tag + ".tmp";
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) break;
  }
  const int err = errno;
  if (fd >= 0) List(path.c_str());
  else path.clear();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = err;
  return fd;
}

// The owner first: a change of owner clears the set-user-ID bits that the
// permissions then put back. An owner the writer may not give leaves the
// writer as the owner.
void KeepOwnerAndPermissions(int fd, const struct stat& replaced) {
  if (replaced.st_uid != geteuid() || replaced.st_gid != getegid()) {
    [[maybe_unused]] int owned = fchown(fd, replaced.st_uid, replaced.st_gid);
  }
  [[maybe_unused]] int kept = fchmod(fd, replaced.st_mode & 07777);
}

}  // namespace

OutputFile::OutputFile(const std::string& name) : name_(name) {
  RefuseWildcards(name);
  std::optional<struct stat> replaced;
  target_ = ReplacedPath(name, replaced);
  if (!target_.empty() && replaced) {
    // A file the user may not write stays refused, though its folder would
    // let it be replaced.
    int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) RaiseIoError(errno, name);
    ::close(fd);
  }
  if (!target_.empty()) {
    int fd = CreateTemporary(FolderOf(target_), temporary_.path);
    if (fd >= 0) {
      file_.emplace(name, fd);
      if (replaced) KeepOwnerAndPermissions(fd, *replaced);
      return;
    }
    // A folder closed to new files may still hold a report the user can
    // write: that one is written in place.
    if (!replaced || (errno != EACCES && errno != EPERM)) RaiseIoError(errno, name);
  }
  file_.emplace(name, File::Mode::Create);
}

OutputFile::Temporary::~Temporary() {
  if (path.empty()) return;
  ::unlink(path.c_str());
  Unlist(path.c_str());
}

void OutputFile::Write(std::string_view text) { file_->Write(text.data(), text.size()); }

void OutputFile::Finish() {
  if (temporary_.path.empty()) {
    file_->Close();
    return;
  }
  // No fsync: a full disk or a size limit fails the write itself, and
  // waiting for the disk would cost a small run a third of its time.
  file_->Close();
  if (::rename(temporary_.path.c_str(), target_.c_str()) != 0) RaiseIoError(errno, name_);
  Unlist(temporary_.path.c_str());
  temporary_.path.clear();
}

void RemoveUnfinishedFiles() noexcept {
  for (const std::atomic<const char*>& place : unfinished) {
    if (const char* path = place.load()) ::unlink(path);
  }
}

namespace {

// What writing `name` would write, told apart from any other: the device
// and inode of a regular file, or of the folder with the name it would take
// there. Nothing for a special file, or a name that can't be resolved.
struct Identity {
  dev_t device;
  ino_t inode;
  std::string name;  // empty for a file that exists
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const std::string& name) {
  std::optional<struct stat> replaced;
  const std::string path = ReplacedPath(name, replaced);
  if (path.empty()) return std::nullopt;
  if (replaced) return Identity{replaced->st_dev, replaced->st_ino, ""};
  struct stat folder;
  if (::stat(FolderOf(path).c_str(), &folder) != 0) return std::nullopt;
  return Identity{folder.st_dev, folder.st_ino, path.substr(path.find_last_of('/') + 1)};
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<Identity> x = IdentityOf(a);
  return x && x == IdentityOf(b);
}

}  // namespace lorvana
