// The texts a model file names things with (load cases, combinations,
// units) are the bytes the user wrote: UTF-8 from an editor of today,
// Windows-1252 from one of the original program's time. A text that is
// valid UTF-8 is taken as UTF-8, any other as Windows-1252. The report is
// Windows-1252; JSON, CSV and the drawings are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace lorvana {

// `text` as valid UTF-8: each byte that does not belong to a well-formed
// sequence becomes U+FFFD. File names are bytes, not necessarily UTF-8.
std::string Utf8Text(const std::string& text);

// A text of the model file as UTF-8: kept when it is valid UTF-8 already,
// read as Windows-1252 otherwise.
std::string ModelText(const std::string& text);

// A text of the model file as the report writes it, in Windows-1252: a
// UTF-8 text is converted, each character that has no Windows-1252 form
// (and each control character) written "?"; any other text is
// Windows-1252 already and kept.
std::string Windows1252Text(const std::string& text);

// Windows-1252 bytes, such as the report's own texts, as UTF-8.
std::string Utf8FromWindows1252(std::string_view text);

// Whether a name has a control character: a byte below 0x20 or 0x7F, or
// in a UTF-8 text one of U+0080 to U+009F.
bool HasControlCharacter(std::string_view text);

// `text` for a message: each control character written as \xHH (tabs kept
// as they are when `keepTabs`), so that a message never moves the cursor
// or changes a terminal's state.
std::string Visible(std::string_view text, bool keepTabs = false);

}  // namespace lorvana
