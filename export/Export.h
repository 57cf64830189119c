// What the command-line tool can write beside the report, made from a
// finished run. Each reads the store after ComputeReactions and returns the
// text; WriteTextFile writes it, so every text can be made before any file is
// touched.
#pragma once

#include <string>
#include <vector>

#include "model/ModelStore.h"

namespace lorvana {

// One JSON document: the model as read, the displacements, the end forces,
// the reactions and the equilibrium check. Reals read back to the same bits.
std::string JsonText(const ModelStore& store, const std::string& modelName);

// displacements.csv, end-forces.csv and reactions.csv: a header row, then
// one row per node, bar end or supported node; "." as the decimal separator,
// reals written so that they read back to the same bits.
struct NamedText {
  std::string name;
  std::string text;
};
std::vector<NamedText> CsvTexts(const ModelStore& store);

// A self-contained SVG drawing of the grid in plan with its results.
std::string SvgText(const ModelStore& store, const std::string& modelName);

// A few lines for a terminal: counts, extremes and equilibrium residuals.
std::string SummaryText(const ModelStore& store, const std::string& modelName);

// Creates or replaces the file `name` with `text`, whole or not at all (see
// OutputFile); failures as EInOutError.
void WriteTextFile(const std::string& name, const std::string& text);

// Makes the folder `name` unless it exists; failures as EInOutError.
void MakeFolder(const std::string& name);

}  // namespace lorvana
