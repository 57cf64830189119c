// The results along the bars and the envelope in the exports: pieces that
// JsonText, CsvTexts and SummaryText add for a model with the extension.
#pragma once

#include <string>
#include <vector>

#include "export/Export.h"
#include "export/JsonWriter.h"
#include "model/ModelStore.h"

namespace lorvana {

// How JSON and CSV name the kind of a station.
inline const char* StationKindName(StationKind kind) {
  switch (kind) {
    case StationKind::BeforeLoad: return "before_load";
    case StationKind::AfterLoad: return "after_load";
    case StationKind::Peak: return "peak";
    case StationKind::OtherPeak: return "other_peak";
    default: return "division";
  }
}

// "along_bars" of one case or combination: per bar its stations
// {x, torsion, moment, shear, deflection, kind} and its extremes, each
// {value, x}. Reals read back to the same bits.
void WriteAlongBarsJson(JsonWriter& json, const ModelStore& store, const LoadCaseResults& r);

// "envelope": over "combinations" or "cases"; per bar station the largest
// and smallest moment, shear and torsion, each with `from` (the number of
// the combination, or case, that gives it) and the forces acting with it
// there; per node the extreme displacements and per supported node the
// extreme reactions, each {value, from}, null where there is no reaction.
void WriteEnvelopeJson(JsonWriter& json, const ModelStore& store);

// along-bars.csv, a row per station of every case ("1", "2"...) and
// combination ("C1"...), and envelope.csv, a row per bar station.
std::vector<NamedText> AlongBarsCsvTexts(const ModelStore& store);

// A drawing in plan of the envelope of bending moments: at each station
// the largest and the least moment, and each bar's extremes labelled with
// the combination (or case) that gives them.
std::string EnvelopeSvgText(const ModelStore& store, const std::string& modelName);

// An oblique view of the deflected shape of one case or combination, drawn
// through the bars' stations, its largest deflection marked.
std::string DeflectionSvgText(const ModelStore& store, const std::string& modelName, const ResultChoice& choice);

// The governing values along the bars of one case or combination, for the
// summary: the largest sagging and hogging moment, shear, torsion and
// deflection, each with its bar and position.
std::string AlongBarsSummaryLines(const ModelStore& store, const LoadCaseResults& r, const std::string& indent);

}  // namespace lorvana
