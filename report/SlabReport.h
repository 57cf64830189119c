// The report's part for a slab, after the grid's own sections: the grid
// that stands for the slab, then for each load case and each combination
// the deflection and the moments per unit width at every node, their
// extremes and where they are, and the reactions of the edges, walls and
// columns. Windows-1252 text, CR LF after every line, like the rest.
#pragma once

#include <string>

#include "model/Files.h"
#include "model/ModelStore.h"

namespace lorvana {

// The text of the slab's part of the report; empty without a slab.
std::string SlabReportText(const ModelStore& store);

// Adds it to the report after the grid's own sections.
void WriteSlabReport(const ModelStore& store, OutputFile& report);

}  // namespace lorvana
