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

// The notes a model file made from a slab's grid (store.Slab) carries:
// where it comes from (the description `slabName`) and what its grid is.
std::vector<std::string> GridNotes(const ModelStore& store, const std::string& slabName);

}  // namespace lorvana
