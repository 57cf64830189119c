// Files as the stages use them: opened and closed inside the stage, every
// failure raised as EInOutError with the number the user is shown.
#pragma once

#include <cstddef>
#include <string>

namespace lorvana {

class File {
 public:
  enum class Mode { Read, Create, Append };

  // Opens `name` unchanged; a relative name resolves against the current
  // directory. A name with "*" or "?" is refused before anything is opened:
  // model files come from Windows, where such names are invalid.
  File(const std::string& name, Mode mode);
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

}  // namespace lorvana
