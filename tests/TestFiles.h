// Scratch files for tests: each test gets a fresh folder of its own.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lorvana::test {

// A new empty folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return path_; }
  // Writes `bytes` to a file of that name in the folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs `check` without root's power over file permissions: as it is for an
// ordinary user, and in a child process as the user "nobody" when the tests
// run as root. True when `check` returned true.
bool AsOrdinaryUser(const std::function<bool()>& check);

// A program started as a child process in `folder`, its standard output
// and error in stdout.txt and stderr.txt there, every signal at its
// default and none blocked, whatever this process does with them.
class ChildProcess {
 public:
  ChildProcess(const std::string& folder, const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();  // waits for it, if no one has
  pid_t Pid() const { return pid_; }
  // Waits for it to end: the status as waitpid gives it.
  int Wait();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

// The whole content of a file, byte for byte.
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);

}  // namespace lorvana::test
