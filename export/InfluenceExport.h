// The influence surfaces (INFLUENCE) in the exports: pieces that JsonText,
// CsvTexts and SummaryText add when the model file asks for surfaces, and
// the drawing of one surface.
#pragma once

#include <cstdint>
#include <string>

#include "export/Export.h"
#include "export/JsonWriter.h"
#include "model/ModelStore.h"

namespace lorvana {

// How JSON and Python name a request: its kind ("along_bar", "bar_end",
// "displacement", "reaction") and its component: "moment", "shear" or
// "torsion" along a bar; the end force's name at a bar's end ("start" or
// "end"); the displacement's or the action's name at a node.
const char* InfluenceKindName(InfluenceKind kind);
const char* InfluenceComponentName(const InfluenceRequest& request);
inline const char* InfluenceEndName(const InfluenceRequest& request) { return request.Component <= 3 ? "start" : "end"; }

// "influence": per surface its number, name and request, the ordinates at
// the nodes (node n at index n − 1), per bar the x and the values of its
// ordinates, and the largest and the least with where they are. Reals read
// back to the same bits.
void WriteInfluenceJson(JsonWriter& json, const ModelStore& store);

// influence.csv: a row per ordinate, at the nodes then along the bars:
// surface, where (node or bar), number, x (along a bar), point_x, point_y,
// value.
NamedText InfluenceCsv(const ModelStore& store);

// A line per surface for the summary: its largest and least ordinates and
// where they are.
std::string InfluenceSummaryLines(const ModelStore& store);

// Whether the model has surface n.
bool InfluenceExists(const ModelStore& store, int32_t surface);

// A drawing of surface n in plan: the deck's cells coloured by the
// ordinate on a scale from blue (negative) through white (0) to red
// (positive), or, where the bars draw no cell, the influence line along
// every bar as a diagram; the largest and least ordinate marked.
std::string InfluenceSvgText(const ModelStore& store, const std::string& modelName, int32_t surface);

}  // namespace lorvana
