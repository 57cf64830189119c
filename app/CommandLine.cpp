#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace lorvana {

std::size_t CommandLine::Value::Count() const { return option->count(); }
bool CommandLine::Flag::Given() const { return option->count() > 0; }

CommandLine::CommandLine(const char* program, std::string usage)
    : program_(program), usage_(std::move(usage)), app_(std::make_unique<CLI::App>()) {
  // CLI11 finds the options, their values and the names in any order, "--"
  // included; what each value must be, and the messages, are the programs'.
  app_->set_help_flag();
  app_->allow_extras();
  app_->add_option("names", names_);
  app_->add_flag("-h,--help", help_)->disable_flag_override();
  app_->add_flag("--version", version_)->disable_flag_override();
}

CommandLine::~CommandLine() = default;

CommandLine::Value& CommandLine::AddValue(const char* name, std::string needs, bool (*takes)(const std::string&)) {
  Value& v = values_.emplace_back();
  v.name = name;
  v.needs = std::move(needs);
  v.takes = takes;
  // At most one value each, so that a missing one is told as such.
  v.option = app_->add_option(name, v.values)
                 ->expected(0, 1)
                 ->allow_extra_args(false)
                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  return v;
}

CommandLine::Flag& CommandLine::AddFlag(const char* names) {
  Flag& f = flags_.emplace_back();
  f.option = app_->add_flag(names, f.on)->disable_flag_override();
  return f;
}

std::optional<int> CommandLine::Answer() const {
  if (help_) {
    std::fputs(usage_.c_str(), stdout);
    return 0;
  }
  if (version_) {
    std::printf("%s %s\n", program_, LORVANA_VERSION);
    return 0;
  }
  return std::nullopt;
}

std::optional<int> CommandLine::Parse(int argc, char** argv) {
  try {
    app_->parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return WrongUsage(e.what());
  }
  if (std::optional<int> answered = Answer()) return answered;
  for (const std::string& extra : app_->remaining()) {
    if (extra != "--") return WrongUsage("unknown option " + extra);
  }
  for (const Value& v : values_) {
    if (!v.Given()) continue;
    if (v.values.empty() || !v.takes(v.Text())) return WrongUsage(std::string(v.name) + " needs " + v.needs + " after it");
    if (v.Count() > 1) return WrongUsage(std::string(v.name) + " is given twice");
  }
  return std::nullopt;
}

std::optional<int> CommandLine::AnswerHelpOrVersion(int argc, char** argv) {
  // Whatever else is wrong is told by Parse, once the program has taken out
  // its own options.
  try {
    app_->parse(argc, argv);
  } catch (const CLI::ParseError&) {
  }
  return Answer();
}

int CommandLine::WrongUsage(const std::string& why) const {
  std::fprintf(stderr, "%s: %s\n%s", program_, why.c_str(), usage_.c_str());
  return 2;
}

}  // namespace lorvana
