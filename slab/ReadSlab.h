// The slab description: a file whose first tokens are *LORVANA SLAB 1, then
// one statement per line in the conventions of the model file's extension
// (comments from "#", keywords in any case, its numbers, CASE and COMBO).
#pragma once

#include <string>
#include <string_view>

#include "model/Slab.h"

namespace lorvana {

// Whether the file `name` starts with the tokens *LORVANA SLAB (any case),
// after a UTF-8 byte-order mark if it has one.
// False as well when it cannot be read, or is not a plain file that can be
// read twice: the model reader then reads it, or says why it cannot.
bool IsSlabDescription(const std::string& name);

// Reads the description in `name`. A statement that cannot be read, or a
// slab that cannot be built (an outline that crosses itself or has a
// slanted edge, an opening, column, wall, beam or load outside the slab, a
// spacing that is not positive...), ends the run with an EModelError
// naming the file, the line and the token.
SlabDescription ReadSlab(const std::string& name);

// The same for a description already in memory, as the file `name` would
// hold it (the Python module's Slab writes one): the messages name `name`.
SlabDescription ReadSlabText(const std::string& name, std::string_view text);

}  // namespace lorvana
