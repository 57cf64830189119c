// The model in the store written as a model file: the seven positional
// blocks, then, when the model has it, the extension. The file reads back
// to the same model, every real to the same bits.
#pragma once

#include <string>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// `notes` (lines without a line end) go between block 7 and the
// extension, where the reader takes them as notes. Lines end in CR LF.
std::string ModelFileText(const ModelStore& store, const std::vector<std::string>& notes);

}  // namespace lorvana
