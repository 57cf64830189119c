// The report's sections of the influence surfaces (INFLUENCE), after the
// load cases' and the envelope's, and how the outputs name a surface.
#pragma once

#include <string>

#include "model/ModelStore.h"
#include "report/AlongBarsReport.h"
#include "report/ReportText.h"

namespace lorvana {

// Whether the deck draws cells, so that a surface is a surface rather than
// a line along the bars.
bool InfluenceOverCells(const ModelStore& store);

// "Superfície de influência 1 "M meio do vão"", Windows-1252.
std::string InfluenceTitle(const ModelStore& store, int32_t surface);

// What the surface is of: "momento fletor na barra 3 a x = 2.0000 do nó
// inicial", Windows-1252.
std::string InfluenceResultText(const ModelStore& store, const InfluenceRequest& request);

// The quantity of the result, whose unit per force is the ordinate's.
report_text::Quantity InfluenceQuantity(const InfluenceRequest& request);

// The decimals of its ordinates: a rotation's or a displacement's are small.
int OrdinateDecimals(const InfluenceRequest& request);

// A section per surface: what it is, the ordinates at the nodes, along each
// bar at its stations (or each bar's extremes alone, by `lines` as the
// results along the bars), and the largest and least ordinate and where.
void AppendInfluenceSections(std::string& out, const ModelStore& store, StationLines lines);

}  // namespace lorvana
