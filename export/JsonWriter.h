// A JSON document written as it goes, with no tree of values behind it:
// the memory it needs is that of its text, and memory running out while it
// is made is an ordinary failure (a tree's destructor would end the program).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lorvana {

// The layout of a pretty-printed document: one member or element a line,
// indented by a tab a level, "key": value, and [] or {} when empty.
class JsonWriter {
 public:
  JsonWriter() { open_.reserve(8); }

  void BeginObject() { Begin('{'); }
  void EndObject() { End('}'); }
  void BeginArray() { Begin('['); }
  void EndArray() { End(']'); }

  // The key of the member whose value comes next.
  JsonWriter& Key(std::string_view key) {
    Separate();
    String(key);
    text_ += ": ";
    afterKey_ = true;
    return *this;
  }

  void Value(int v) { Value(int64_t{v}); }
  void Value(int64_t v) {
    Separate();
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
  }
  void Value(double v) {
    Separate();
    Real(v);
  }
  void Value(bool v) {
    Separate();
    text_ += v ? "true" : "false";
  }
  void Value(std::string_view v) {
    Separate();
    String(v);
  }
  void Null() {
    Separate();
    text_ += "null";
  }

  std::string& Text() { return text_; }

 private:
  void Begin(char bracket) {
    Separate();
    text_ += bracket;
    open_.push_back(true);
  }

  void End(char bracket) {
    const bool empty = open_.back();
    open_.pop_back();
    if (!empty) NewLine();
    text_ += bracket;
  }

  // What goes before a member or an element: a comma after the one before
  // it, then a line of its own.
  void Separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (open_.empty()) return;
    if (!open_.back()) text_ += ',';
    open_.back() = false;
    NewLine();
  }

  void NewLine() {
    text_ += '\n';
    text_.append(open_.size(), '\t');
  }

  // `s` is valid UTF-8 (Utf8Text): only the quote, the backslash and the
  // control characters need escapes.
  void String(std::string_view s) {
    text_ += '"';
    for (char c : s) {
      switch (c) {
        case '"': text_ += "\\\""; break;
        case '\\': text_ += "\\\\"; break;
        case '\b': text_ += "\\b"; break;
        case '\f': text_ += "\\f"; break;
        case '\n': text_ += "\\n"; break;
        case '\r': text_ += "\\r"; break;
        case '\t': text_ += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            static const char hex[] = "0123456789abcdef";
            text_ += "\\u00";
            text_ += hex[(c >> 4) & 0xF];
            text_ += hex[c & 0xF];
          } else {
            text_ += c;
          }
      }
    }
    text_ += '"';
  }

  // The shortest digits that read back to the same double, always with a
  // "." or an exponent, so that a reader takes them for a real (−0 stays
  // −0.0). Fixed notation from 1e-4 up to below 1e15, scientific outside;
  // JSON has no infinity or NaN, so those are null.
  void Real(double v) {
    if (!std::isfinite(v)) {
      text_ += "null";
      return;
    }
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific).ptr;
    std::string_view s(buffer, static_cast<std::size_t>(end - buffer));
    if (s.front() == '-') {
      text_ += '-';
      s.remove_prefix(1);
    }
    const std::size_t e = s.find('e');
    std::string digits(s.substr(0, e));
    if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
    int exponent = 0;
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    // The value is 0.digits × 10^point.
    const int k = static_cast<int>(digits.size());
    const int point = exponent + 1;
    if (k <= point && point <= 15) {
      text_ += digits;
      text_.append(static_cast<std::size_t>(point - k), '0');
      text_ += ".0";
    } else if (0 < point && point <= 15) {
      text_.append(digits, 0, static_cast<std::size_t>(point));
      text_ += '.';
      text_.append(digits, static_cast<std::size_t>(point));
    } else if (-4 < point && point <= 0) {
      text_ += "0.";
      text_.append(static_cast<std::size_t>(-point), '0');
      text_ += digits;
    } else {
      text_ += digits[0];
      if (k > 1) {
        text_ += '.';
        text_.append(digits, 1);
      }
      text_ += exponent < 0 ? "e-" : "e+";
      const int magnitude = std::abs(exponent);
      if (magnitude < 10) text_ += '0';
      text_ += std::to_string(magnitude);
    }
  }

  std::string text_;
  std::vector<bool> open_;  // per open object or array: nothing in it yet
  bool afterKey_ = false;
};

}  // namespace lorvana
