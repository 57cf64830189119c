// An environment variable set for the life of an object: the thread count
// or the progress line's delay that a test asks for.
#pragma once

#include <cstdlib>
#include <string>

namespace lorvana::test {

// Sets `name` to `value`, or unsets it when `value` is null, and puts back
// what was there when it goes, however the test leaves.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (had_) setenv(name_.c_str(), saved_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_, saved_;
  bool had_ = false;
};

}  // namespace lorvana::test
