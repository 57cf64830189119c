// What the command-line tool can write beside the report, made from a
// finished run. Each reads the store after ComputeReactions and returns the
// text; WriteTextFile writes it, so every text can be made before any file is
// touched.
#pragma once

#include <string>
#include <vector>

#include "export/Results.h"
#include "model/ModelStore.h"

namespace lorvana {

// One JSON document: the model as read, the displacements, the end forces,
// the reactions and the equilibrium check. Reals read back to the same bits.
// With the extension, the top-level results are case 1's, and `units`,
// `cases` and `combinations` follow, each case and combination shaped as
// the top level; with influence surfaces, `influence`.
std::string JsonText(const ModelStore& store, const std::string& modelName);

// How CSV separates its cells and writes the decimal point of its reals.
// A spreadsheet set to Portuguese reads "1.5" as text and "1,5" as a
// number, and takes ";" between cells.
struct CsvStyle {
  char separator = ',';
  char decimal = '.';
};

// The styles by the names of the locales whose spreadsheets read them, the
// default first.
struct NamedCsvStyle {
  const char* name;
  CsvStyle style;
};
inline constexpr NamedCsvStyle CsvLocales[] = {
    {"en-US", {',', '.'}},
    {"pt-BR", {';', ','}},
};

// displacements.csv, end-forces.csv and reactions.csv: a header row, then
// one row per node, bar end or supported node; reals written so that they
// read back to the same bits. With the extension, a first column `case`:
// every load case ("1", "2"...), then every combination ("C1", "C2"...);
// with influence surfaces, influence.csv.
struct NamedText {
  std::string name;
  std::string text;
};
std::vector<NamedText> CsvTexts(const ModelStore& store, CsvStyle style = {});
// Every name CsvTexts may give a file, whatever the model.
inline constexpr const char* CsvFileNames[] = {"displacements.csv", "end-forces.csv", "reactions.csv",
                                              "along-bars.csv",    "envelope.csv",   "slab.csv",
                                              "slab-beams.csv",    "influence.csv"};

// A self-contained SVG drawing of the grid in plan with the results of one
// load case or combination (which must exist) and its loads, along the bars
// too.
std::string SvgText(const ModelStore& store, const std::string& modelName, const ResultChoice& choice = {});

// A few lines for a terminal: counts, extremes and equilibrium residuals,
// for each load case and combination when the model has the extension.
std::string SummaryText(const ModelStore& store, const std::string& modelName);

// Creates or replaces the file `name` with `text`, whole or not at all (see
// OutputFile); failures as EInOutError.
void WriteTextFile(const std::string& name, const std::string& text);

// Makes the folder `name` unless it exists; failures as EInOutError.
void MakeFolder(const std::string& name);

}  // namespace lorvana
