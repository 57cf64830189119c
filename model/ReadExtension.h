// The extension of the model file: the statements after block 7, from the
// first line whose first token is *LORVANA followed by 1 (the format's
// version), a UTF-8 byte-order mark before it skipped. Lines before that
// one are notes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/ModelStore.h"

namespace lorvana {

// Reads `text`, the rest of the file `fileName` after block 7, whose first
// line is line `firstLine` of the file, into store.Extension. Without a
// *LORVANA 1 line the extension stays absent. Expects the positional model
// already in the store. A statement that cannot be read ends the run with
// an EModelError naming the file, the line, the token and what was
// expected.
void ReadExtension(ModelStore& store, const std::string& fileName, int64_t firstLine, std::string_view text);

}  // namespace lorvana
