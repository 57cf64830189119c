// The command line of both programs, read by one parser with one set of
// rules: options and names in any order, "--" before names that start with
// "-", -h or --help and --version answered at once, each option that takes
// a value given once with one value, and a wrong command line told in one
// line and then the usage, with exit status 2.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace lorvana {

class CommandLine {
 public:
  // An option that takes one value: `needs` says what, for the message
  // ("--json needs a name after it"), and `takes` accepts it.
  struct Value {
    const char* name = nullptr;
    std::string needs;
    bool (*takes)(const std::string& value) = nullptr;
    std::vector<std::string> values;
    CLI::Option* option = nullptr;
    // How many times it is given.
    std::size_t Count() const;
    bool Given() const { return Count() > 0; }
    const std::string& Text() const { return values.front(); }
  };
  // A flag ("--summary"), or a pair of which the last given decides
  // ("--progress,!--no-progress").
  struct Flag {
    bool on = false;
    CLI::Option* option = nullptr;
    bool Given() const;
  };

  // `usage` is the text of --help; the version is the project's.
  CommandLine(const char* program, std::string usage);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  Value& AddValue(const char* name, std::string needs, bool (*takes)(const std::string&));
  Flag& AddFlag(const char* names);

  // Each reads the arguments once: a program that needs both takes two.
  //
  // Reads the arguments. The exit status when the program ends here: 0
  // once --help or --version is answered, 2 once a wrong command line is
  // told on standard error.
  std::optional<int> Parse(int argc, char** argv);
  // Answers --help or --version wherever they stand before "--", and
  // nothing else: for a program that must take out options of its own
  // before the rest can be read (the window, Qt's). The exit status when
  // it answered.
  std::optional<int> AnswerHelpOrVersion(int argc, char** argv);

  // The names, in order.
  const std::vector<std::string>& Names() const { return names_; }
  // Tells what is wrong, then the usage; returns 2.
  int WrongUsage(const std::string& why) const;

 private:
  std::optional<int> Answer() const;

  const char* program_;
  std::string usage_;
  std::unique_ptr<CLI::App> app_;
  std::vector<std::string> names_;
  bool help_ = false, version_ = false;
  std::deque<Value> values_;
  std::deque<Flag> flags_;
};

}  // namespace lorvana
