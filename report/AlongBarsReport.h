// The report's sections of the results along the bars and of the envelope,
// for a model with the extension.
#pragma once

#include <string>

#include "model/ModelStore.h"

namespace lorvana {

// How many lines per bar: every station up to a number of bars and the
// extremes alone above it, or either always.
enum class StationLines { BySize, Every, ExtremesOnly };

// Whether the report of the model in the store lists every station.
bool ListsEveryStation(const ModelStore& store, StationLines lines);

// The line that opens a bar's block: "Barra 3 (nós 4 a 7, comprimento 2.5000)".
void AppendBarLine(std::string& out, const ModelStore& store, int32_t b);

// The results along the bars of one case or combination: a block per bar,
// a line per station, then the bar's extremes; or one line of extremes per
// bar.
void AppendAlongBarsSection(std::string& out, const ModelStore& store, const LoadCaseResults& r, StationLines lines);

// The envelope, under its own banner: the bars' stations (or their
// governing values alone), the nodes' displacements and the supports'
// reactions, each extreme with the number of the combination that gives it.
void AppendEnvelopeSections(std::string& out, const ModelStore& store, StationLines lines);

}  // namespace lorvana
