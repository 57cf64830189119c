// The statements of the text formats that follow the program's own
// conventions (the model file's extension, the slab description): one
// statement per line, tokens separated by blanks, a quoted name as one
// token, nothing read from a "#" on, keywords in any case, numbers by the
// rules of the model file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/Extension.h"

namespace lorvana {

// The keyword as it compares: letters a–z made capitals, nothing else changed.
std::string Upper(std::string_view token);

// A real for a message: ten significant digits.
std::string MessageNumber(double value);

// A token without its surrounding quotes, when it has them.
std::string Unquoted(const std::string& token);

// One line cut into tokens: runs of bytes above code 32, a quoted name as
// one token with its quotes, and nothing from a "#" on.
struct Line {
  int64_t number = 0;
  std::string text;
  std::vector<std::string> tokens;
};

Line Tokenize(int64_t number, std::string_view text);

// `text` cut at its line feeds, the first line numbered `firstLine`.
std::vector<Line> Lines(std::string_view text, int64_t firstLine);

// The reader of one statement: takes its tokens in turn and says, when one
// is wrong or missing, where and what was expected. Every failure is an
// EModelError whose message names the file, the line and the token, and
// whose detail quotes the line.
class Statement {
 public:
  Statement(const std::string& fileName, const Line& line) : fileName_(fileName), line_(line) {}

  bool AtEnd() const { return next_ >= line_.tokens.size(); }
  const std::string& Peek() const { return line_.tokens[next_]; }
  const std::string& Take(const std::string& expected);

  // Takes the next token when it is the keyword `word`, in any case.
  bool TakeKeyword(const char* word);

  // Takes the keyword of the statement, already known to be there.
  void Skip() { ++next_; }

  // The next token, which must be one of `words` (`what` names them);
  // gives its index.
  int TakeChoice(std::initializer_list<const char*> words, const std::string& what);

  // The next token as it stands, or "" at the end of the line: for a
  // message about a value once it has been read.
  std::string Coming() const { return AtEnd() ? "" : Peek(); }

  double Real(const std::string& expected);
  int32_t Integer(const std::string& expected);

  // A quoted name, or the empty name when the line has none here.
  std::string Name();

  // A list of numbered items: a number, numbers and ranges joined by
  // commas ("1-5,9"), or ALL; each between 1 and `count`.
  std::vector<int32_t> List(const char* noun, const char* nouns, int32_t count);

  // The rest of the line as the terms of a combination, f*c + f*c ...,
  // written with or without blanks around "*" and "+".
  std::vector<CombinationTerm> CombinationTerms();

  void End();

  [[noreturn]] void Fail(const std::string& token, const std::string& problem, const std::string& expected) const;
  [[noreturn]] void Missing(const std::string& expected) const;
  // A statement whose tokens read well but which does not fit the model.
  [[noreturn]] void Refuse(const std::string& token, const std::string& why) const;

  int64_t LineNumber() const { return line_.number; }

 private:
  std::string Where() const;
  std::string Quoted() const;

  const std::string& fileName_;
  const Line& line_;
  std::size_t next_ = 0;
};

}  // namespace lorvana
