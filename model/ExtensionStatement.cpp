/*
 * Reads one statement line of the extension. `Tokenize` splits the text into tokens and records
 * where each one starts. A `Statement` then walks the tokens with `next_`, and each taker parses
 * and checks one value. Every problem throws an EModelError through Fail, Missing or Refuse, with
 * the file, the line number and the line quoted. A reader's member is called after its keyword has
 * been skipped, takes its values in order and usually finishes with End.
 */
#include "model/ExtensionStatement.h"

#include "model/CodePage.h"
#include "model/Errors.h"
#include "model/Numbers.h"

namespace lorvana {

namespace {

// A list may name an item more than once (its loads add up), but not
// without end: a line of repeated ranges would take all the memory.
constexpr std::size_t MaxRepeats = 16;

}  // namespace

std::string Upper(std::string_view token) {
  std::string upper(token);
  for (char& c : upper) {
    // Only ASCII letters change; bytes above 127, such as UTF-8 sequences, stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string Unquoted(const std::string& token) {
  // A lone `"` (size 1) comes back unchanged, and `""` gives the empty string.
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') return token.substr(1, token.size() - 2);
  return token;
}

StatementLine Tokenize(int64_t number, std::string_view text) {
  // The line end, CR LF or LF, is not part of the line.
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  StatementLine line{number, std::string(text), {}, {}};
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Every byte up to code 32, tab included, separates tokens.
    if (c <= 32) {
      ++i;
      continue;
    }
    // A "#" starts a comment only outside quotes; the quoted branch below jumps past any "#" up to
    // the closing quote.
    if (c == '#') break;
    const std::size_t start = i;
    if (c == '"') {
      const std::size_t close = text.find('"', i + 1);
      // An unclosed quote takes the rest of the line, any "#" included. Name later refuses such a
      // token with "has no closing quote".
      i = close == std::string_view::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && static_cast<unsigned char>(text[i]) > 32 && text[i] != '#' && text[i] != '"') ++i;
    }
    // A plain token also ends at a quote, so `abc"x"` gives the two tokens `abc` and `"x"`. Tokens
    // are never empty, because each one starts at a byte above 32.
    line.tokens.emplace_back(text.substr(start, i - start));
    // The starts let CombinationTerms and its messages map back to the text as written.
    line.starts.push_back(start);
  }
  return line;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  // The mark is removed only at the very start of the text.
  if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
  return text;
}

const std::string& Statement::Take(const std::string& expected) {
  if (AtEnd()) Missing(expected);
  // Missing throws, so the index is always valid here.
  return line_.tokens[next_++];
}

bool Statement::TakeKeyword(const char* word) {
  // Peek runs only after the end check. `word` must be in capitals, since it is compared with the
  // capitalised token.
  if (AtEnd() || Upper(Peek()) != word) return false;
  ++next_;
  return true;
}

int Statement::TakeChoice(std::initializer_list<const char*> words, const std::string& what) {
  std::string expected;
  std::size_t k = 0;
  for (const char* word : words) {
    // Builds the expected text: {"A", "B", "C"} gives "A, B or C", and a single word gives just
    // "A".
    expected += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + std::string(word);
    ++k;
  }
  const std::string& token = Take(what + ": " + expected);
  int index = 0;
  for (const char* word : words) {
    if (Upper(token) == word) return index;
    ++index;
  }
  // Fail never returns, so this function needs no final return.
  Fail(token, "is not " + what, expected);
}

double Statement::Real(const std::string& expected) {
  const std::string& token = Take(expected);
  double value = 0;
  // The length cap is checked before parsing, and an over-long token is reported as not a number.
  RealStatus status = token.size() > MaxRealToken ? RealStatus::Malformed : ParseReal(token, value);
  if (status == RealStatus::Malformed) Fail(token, "is not a number", expected);
  if (status == RealStatus::Overflow) Fail(token, "is beyond the range of doubles", expected);
  return value;
}

int32_t Statement::Integer(const std::string& expected) {
  const std::string& token = Take(expected);
  int32_t value = 0;
  if (token.size() > MaxIntegerToken || !ParseInteger(token, value)) Fail(token, "is not a whole number", expected);
  return value;
}

std::string Statement::Name() {
  // A token that does not start with a quote is left for the next taker, so the name is optional.
  if (AtEnd() || Peek().front() != '"') return "";
  const std::string& token = line_.tokens[next_++];
  // A lone `"`, or a quote left open to the end of the line, fails here.
  if (token.size() < 2 || token.back() != '"') Fail(token, "has no closing quote", "a name between quotes");
  return Printable(token.substr(1, token.size() - 2), "a name without control characters");
}

// Both an unquoted token and a quoted token with blanks inside are accepted; the check for control
// characters runs after the quotes are removed.
std::string Statement::Text(const std::string& expected) { return Printable(Unquoted(Take(expected)), expected); }

// A name goes into the report's lines and the drawings' labels, where a tab
// or an escape would break the layout or act on the terminal.
std::string Statement::Printable(std::string name, const std::string& expected) const {
  if (HasControlCharacter(name)) Fail(name, "has a control character", expected);
  return name;
}

std::vector<int32_t> Statement::List(const char* noun, const char* nouns, int32_t count) {
  const std::string expected = std::string("a list of ") + nouns + " (such as 7, 1,4,9, 12-20 or ALL)";
  const std::string& token = Take(expected);
  std::vector<int32_t> items;
  // ALL gives 1 to count, and an empty list when count is 0.
  if (Upper(token) == "ALL") {
    for (int32_t k = 1; k <= count; ++k) items.push_back(k);
    return items;
  }
  // The cap is 16 times count: with count = 10, at most 160 items. A count of 0 or less still
  // allows 16.
  const std::size_t most = MaxRepeats * static_cast<std::size_t>(count > 0 ? count : 1);
  std::size_t start = 0;
  // The `<=` makes the item after the last comma get read. A trailing comma, or ",,", gives an
  // empty item, which fails as "is not a list".
  while (start <= token.size()) {
    std::size_t comma = token.find(',', start);
    if (comma == std::string::npos) comma = token.size();
    std::string_view item = std::string_view(token).substr(start, comma - start);
    // The search starts at index 1 so that a leading sign stays with its number: "-3" parses as -3
    // and then fails the range check. In "12-20" the dash is at 2, giving "12" and "20".
    std::size_t dash = item.find('-', 1);
    int32_t first = 0, last = 0;
    bool ok = !item.empty();
    if (ok && dash == std::string_view::npos) {
      ok = item.size() <= MaxIntegerToken && ParseInteger(item, first);
      last = first;
    } else if (ok) {
      std::string_view a = item.substr(0, dash), b = item.substr(dash + 1);
      ok = a.size() <= MaxIntegerToken && b.size() <= MaxIntegerToken && ParseInteger(a, first) &&
           ParseInteger(b, last);
      if (ok && last < first) Fail(token, "has a range that runs backwards", expected);
    }
    if (!ok) Fail(token, "is not a list", expected);
    // Both ends lie in 1 to count and first ≤ last, so every number in the range is in the model
    // too.
    for (int32_t k : {first, last}) {
      if (k < 1 || k > count) {
        Fail(token, std::string("names ") + noun + " " + std::to_string(k) + ", but the model has " +
                        Counted(count, noun, nouns),
             expected);
      }
    }
    // The counter is 64-bit, so stepping past `last` cannot overflow.
    for (int64_t k = first; k <= last; ++k) items.push_back(static_cast<int32_t>(k));
    // The cap is checked after each item, so "1-10,1-10,…" with count 10 fails once the list
    // passes 160 items.
    if (items.size() > most) {
      Fail(token, "names the " + std::string(nouns) + " more than " + std::to_string(MaxRepeats) + " times over",
           expected);
    }
    start = comma + 1;
  }
  return items;
}

int32_t Statement::CaseNumber(int32_t count, bool caseSeen, std::string& name) {
  const std::string expected = "the case number " + std::to_string(count + 1);
  // The token is copied before Integer takes it, so Refuse can quote the number as written.
  const std::string token = Coming();
  const int32_t number = Integer(expected);
  name = Name();
  // The name and the end of the line are checked before the number's order, so a malformed line
  // fails on its form first.
  End();
  // The first CASE may be 1 even when cases already exist. With count = 1 and caseSeen false, the
  // number 1 is accepted rather than reported as repeated.
  if (number == 1 && !caseSeen) return number;
  // With count = 3: the number 2 is repeated, 5 is out of order, and 4 is accepted.
  if (number >= 1 && number <= count) {
    Refuse(token, "case " + std::to_string(number) + " is repeated; expected " + expected);
  }
  if (number != count + 1) Refuse(token, "case " + std::to_string(number) + " is out of order; expected " + expected);
  return number;
}

int32_t Statement::NumberAfter(const char* noun, int64_t count) {
  const std::string expected = "the " + std::string(noun) + " number " + std::to_string(count + 1);
  const std::string token = Coming();
  const int32_t number = Integer(expected);
  // With count = 2: the number 1 is repeated, while 0, -1 and 4 are out of order.
  if (number != count + 1) {
    Refuse(token, noun + (" " + std::to_string(number)) +
                      (number >= 1 && number <= count ? " is repeated" : " is out of order") + "; expected " + expected);
  }
  return number;
}

int32_t Statement::Item(const char* noun, const char* nouns, int32_t count) {
  const std::string expected = std::string("a ") + noun + " number, 1 to " + std::to_string(count);
  const std::string token = Coming();
  const int32_t k = Integer(expected);
  if (k < 1 || k > count) {
    Fail(token, std::string("names ") + noun + " " + std::to_string(k) + ", but the model has " + Counted(count, noun, nouns),
         expected);
  }
  return k;
}

std::vector<CombinationTerm> Statement::CombinationTerms() {
  // The terms are read from the tokens run together, so that blanks around
  // "*" and "+" do not matter; a message quotes the text as written, blanks
  // included, from where each character stands in the line.
  std::string terms;
  std::vector<std::size_t> at;
  const std::string termsExpected = "terms factor*case joined by + (such as 1.4*1 + 1.5*2)";
  while (!AtEnd()) {
    // The start is read before Take advances `next_`.
    const std::size_t start = line_.starts[next_];
    const std::string& token = Take(termsExpected);
    // at[i] is where character i of the joined terms stands in the line.
    for (std::size_t k = 0; k < token.size(); ++k) at.push_back(start + k);
    terms += token;
  }
  if (terms.empty()) Missing(termsExpected);
  auto written = [&](std::size_t from, std::size_t to) {
    // Quotes the text from the first to the last character of the range as written, with any
    // blanks between tokens; an empty range gives "".
    return from >= to ? std::string() : line_.text.substr(at[from], at[to - 1] + 1 - at[from]);
  };
  std::vector<CombinationTerm> result;
  std::size_t start = 0;
  while (start <= terms.size()) {
    // Reached only when a "+" ends the text, as in "1.4*1 +".
    if (start == terms.size()) Missing("a term factor*case after \"+\"");
    const std::size_t star = terms.find('*', start);
    if (star == std::string::npos) Fail(written(start, terms.size()), "has no \"*\"", termsExpected);
    std::size_t plus = terms.find('+', star + 1);
    // A sign right after "*" belongs to the case number.
    if (plus == star + 1) plus = terms.find('+', star + 2);
    // The last term runs to the end of the joined text.
    if (plus == std::string::npos) plus = terms.size();
    const std::string factorText = terms.substr(start, star - start);
    const std::string caseText = terms.substr(star + 1, plus - star - 1);
    CombinationTerm term;
    if (factorText.empty()) Fail(written(start, plus), "has no factor before \"*\"", termsExpected);
    if (caseText.empty()) Fail(written(start, plus), "has no case number after \"*\"", termsExpected);
    RealStatus status = factorText.size() > MaxRealToken ? RealStatus::Malformed : ParseReal(factorText, term.Factor);
    // Both a malformed factor and one beyond the range of doubles are refused here.
    if (status != RealStatus::Ok) Fail(written(start, star), "is not a factor", termsExpected);
    // The case number is only parsed here; nothing checks it against the cases the model has.
    if (caseText.size() > MaxIntegerToken || !ParseInteger(caseText, term.Case)) {
      Fail(written(star + 1, plus), "is not a case number", termsExpected);
    }
    result.push_back(term);
    // After the last term, plus equals the size, so start passes the size and the loop stops.
    start = plus + 1;
  }
  return result;
}

void Statement::End() {
  if (!AtEnd()) Fail(Peek(), "follows a complete statement", "the end of the line");
}

void Statement::NotAStatement(std::span<const char* const> keywords) const {
  std::string expected;
  for (const char* keyword : keywords) expected += std::string(keyword) + ", ";
  // Replaces the last ", " with " or END": {"CASE", "COMBO"} gives "CASE, COMBO or END".
  expected.replace(expected.size() - 2, 2, " or END");
  Fail(Peek(), "is not a statement", expected);
}

void Statement::Fail(const std::string& token, const std::string& problem, const std::string& expected) const {
  throw EModelError(Where() + "\"" + Visible(token) + "\" " + problem + "; expected " + expected, Quoted());
}

void Statement::Missing(const std::string& expected) const {
  throw EModelError(Where() + "the line ends where " + expected + " was expected", Quoted());
}

void Statement::Refuse(const std::string& token, const std::string& why) const {
  throw EModelError(Where() + "\"" + Visible(token) + "\": " + why, Quoted());
}

std::string Statement::Quoted() const { return "the line reads: " + Visible(line_.text, true); }

std::string Statement::Where() const { return fileName_ + ", line " + std::to_string(line_.number) + ": "; }

}  // namespace lorvana
