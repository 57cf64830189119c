// Files as the stages use them, every failure raised as EInOutError with
// the number the user is shown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lorvana {

class File {
 public:
  enum class Mode { Read, Create, Append };

  // Opens `name` unchanged; a relative name resolves against the current
  // directory. A name with "*" or "?" is refused before anything is opened:
  // model files come from Windows, where such names are invalid.
  File(const std::string& name, Mode mode);
  // Takes over `fd`, open for writing; failures name `name`.
  File(const std::string& name, int fd);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to `size` bytes; returns 0 at the end of the file.
  std::size_t Read(char* buffer, std::size_t size);
  // Writes all of `size` bytes.
  void Write(const char* data, std::size_t size);
  void Close();

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
};

// A file a run writes (the report, or one beside it), put in place whole or
// not at all. A regular file, or a name not yet taken, is written to a new
// file in the same folder, which takes the name only in Finish(); after a
// failure, or an exception thrown between two writes, the earlier file is as
// it was and the new one is gone. The file keeps the permissions (and, where
// the system allows, the owner) of the one it replaces; a new one gets those
// of any new file, 0666 less the umask. A name that is a link to a regular
// file replaces the file the link leads to, and the link stays.
//
// Written directly, as before, since they can't be replaced: devices, pipes
// and other special files (/dev/null, /dev/full, a FIFO), what lies in /proc
// or /sys (/dev/stdout leads there), and a file in a folder where no new
// file may be made.
class OutputFile {
 public:
  // Fails as creating the file itself would: a missing folder, a read-only
  // file, a name with "*" or "?"...
  explicit OutputFile(const std::string& name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view text);
  // Completes the file and gives it its name.
  void Finish();

 private:
  // The new file, removed when the object goes unless it took the name;
  // declared before file_, so that it goes after the file is closed.
  struct Temporary {
    std::string path;
    ~Temporary();
  };

  std::string name_;    // as given: failures name it
  std::string target_;  // the file replaced: name_ or where its links lead
  Temporary temporary_;
  std::optional<File> file_;
};

// Removes the new files of every OutputFile not yet finished, leaving the
// files they would have replaced as they were: for a handler of a signal
// that ends the program. Safe in a signal handler; it only unlinks.
void RemoveUnfinishedFiles() noexcept;

// Whether writing `a` and writing `b` would write the same regular file:
// the same device and inode where it exists (through links, hard or
// symbolic), the same folder and name where it is not made yet. Devices,
// pipes and other special files are never the same file here: writing one
// twice destroys nothing.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace lorvana
