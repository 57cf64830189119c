// One statement line of the model file's extension, or of a slab
// description, which keeps its conventions: its tokens, the reader that
// takes them in turn and says, when one is wrong or missing, where it is and
// what was expected there, and the statement its keyword names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/Extension.h"

namespace lorvana {

// A line cut into tokens: runs of bytes above code 32, a quoted name as one
// token with its quotes, and nothing from a "#" on.
struct StatementLine {
  int64_t number = 0;
  std::string text;  // as written, without the line end
  std::vector<std::string> tokens;
  std::vector<std::size_t> starts;  // where each token starts in text
};

StatementLine Tokenize(int64_t number, std::string_view text);

// A UTF-8 byte-order mark: some editors start every file they save as
// UTF-8 with it. Its bytes are above code 32, so left in place they would
// stick to the first token.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
std::string_view WithoutByteOrderMark(std::string_view text);

// `token` in capitals, for keywords in any case.
std::string Upper(std::string_view token);

// A token without the quotes around it, when it has them.
std::string Unquoted(const std::string& token);

// Every failure is an EModelError whose message reads
// "<file>, line <n>: "<token>" <problem>; expected <what>", and whose
// detail quotes the line.
class Statement {
 public:
  Statement(const std::string& fileName, const StatementLine& line) : fileName_(fileName), line_(line) {}

  bool AtEnd() const { return next_ >= line_.tokens.size(); }
  const std::string& Peek() const { return line_.tokens[next_]; }
  // The next token as it stands, or "" at the end of the line: for a
  // message about a value once it has been read.
  std::string Coming() const { return AtEnd() ? "" : Peek(); }
  const StatementLine& Line() const { return line_; }

  const std::string& Take(const std::string& expected);
  // Takes the keyword of the statement, already known to be there.
  void Skip() { ++next_; }
  // Takes the next token when it is the keyword `word`, in any case.
  bool TakeKeyword(const char* word);
  // The next token, which must be one of `words` (`what` names them);
  // gives its index.
  int TakeChoice(std::initializer_list<const char*> words, const std::string& what);

  // Numbers with the grammar of the positional blocks.
  double Real(const std::string& expected);
  int32_t Integer(const std::string& expected);
  // A quoted name, or the empty name when the line has none here. A name
  // has no control characters.
  std::string Name();
  // A name that needs no quotes unless it has blanks, such as a unit's.
  std::string Text(const std::string& expected);
  // A list of nodes or bars 1 … count: a number, numbers and ranges joined
  // by commas ("1-5,9"), or ALL.
  std::vector<int32_t> List(const char* noun, const char* nouns, int32_t count);
  // The rest of the line as the terms of a combination, f*c + f*c ...,
  // written with or without blanks around "*" and "+".
  std::vector<CombinationTerm> CombinationTerms();
  // After CASE: the case's number and name. With `count` cases so far the
  // number must be count + 1; the first CASE may instead be 1, which names
  // the case that exists from the start.
  int32_t CaseNumber(int32_t count, bool caseSeen, std::string& name);
  // After COMBO or INFLUENCE: the number of the next `noun`
  // ("combination"), which must be count + 1.
  int32_t NumberAfter(const char* noun, int64_t count);
  int32_t CombinationNumber(int32_t count) { return NumberAfter("combination", count); }
  // One node or bar 1 … count, by its number.
  int32_t Item(const char* noun, const char* nouns, int32_t count);
  // Nothing may follow.
  void End();
  // A first word that none of a reader's `keywords` is, nor END.
  [[noreturn]] void NotAStatement(std::span<const char* const> keywords) const;

  [[noreturn]] void Fail(const std::string& token, const std::string& problem, const std::string& expected) const;
  [[noreturn]] void Missing(const std::string& expected) const;
  // A statement whose tokens read well but which does not fit the model.
  [[noreturn]] void Refuse(const std::string& token, const std::string& why) const;

 private:
  std::string Where() const;
  std::string Quoted() const;
  std::string Printable(std::string name, const std::string& expected) const;

  const std::string& fileName_;
  const StatementLine& line_;
  std::size_t next_ = 0;
};

// What a reader of statements knows: each keyword with the member that
// reads the rest of its statement, in the order an unknown statement's
// message lists them. END closes every reader's statements and needs no
// entry.
template <class Reader>
struct Keyword {
  const char* word;
  void (Reader::*read)(Statement&);
};

// The statement on `line`, read by `reader`'s member for its keyword (in
// any case). A blank line reads as nothing. False after END, which stands
// alone on its line.
template <class Reader, std::size_t N>
bool ReadStatement(Reader& reader, const std::string& fileName, const StatementLine& line,
                   const Keyword<Reader> (&keywords)[N]) {
  Statement s(fileName, line);
  if (s.AtEnd()) return true;
  const std::string word = Upper(s.Peek());
  if (word == "END") {
    s.Skip();
    s.End();
    return false;
  }
  for (const Keyword<Reader>& keyword : keywords) {
    if (word == keyword.word) {
      s.Skip();
      (reader.*keyword.read)(s);
      return true;
    }
  }
  const char* words[N];
  for (std::size_t k = 0; k < N; ++k) words[k] = keywords[k].word;
  s.NotAStatement(words);
}

}  // namespace lorvana
