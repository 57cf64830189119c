// What the command-line tool writes about a slab beside the grid's own
// exports: the "slab" member of the JSON document, slab.csv and
// slab-beams.csv, and the drawing of the slab with contour maps of the
// deflection, mx and my.
#pragma once

#include <string>

#include "export/Export.h"
#include "export/JsonWriter.h"
#include "model/ModelStore.h"

namespace lorvana {

// The description, the grid's lines and what each bar stands for, and per
// case and combination the results at every node, the extremes, the
// reactions and each beam's results along it, as the value that `json` writes next. Reals read back to the
// same bits.
void WriteSlabJson(JsonWriter& json, const ModelStore& store);

// One row per node per case and combination: the set, its number, the node,
// x, y, w, mx, my, mxy.
NamedText SlabCsv(const ModelStore& store);

// One row per station of every beam per case and combination: the set, its
// number, the beam, s, the T's moment, the bar's moment, shear, torsion.
NamedText SlabBeamsCsv(const ModelStore& store);

// The slab in plan (outline, openings, edges by their support, walls,
// beams, columns) and, for every case and combination, filled contour maps
// of the deflection, mx and my.
std::string SlabSvgText(const ModelStore& store, const std::string& modelName);

}  // namespace lorvana
