// The results report: Windows-1252 text, CR LF after every line.
#pragma once

#include <string>

#include "model/Files.h"
#include "model/ModelStore.h"
#include "report/AlongBarsReport.h"

namespace lorvana {

// The two sections, in this order, into one report file; it takes the
// report's name when the run calls Finish() after the second.
//   OutputFile report(outputName);
//   WriteDisplacementReport(store, report);
//   WriteEndForceReport(store, report);
//   report.Finish();
void WriteDisplacementReport(const ModelStore& store, OutputFile& report);
void WriteEndForceReport(const ModelStore& store, OutputFile& report);

// The report of a model whose file has the extension, in one piece: the echo of the extension with the
// sign conventions, then for each load case and each combination a banner
// with its number and name, the nodal displacements, the bar end forces,
// the support reactions, the equilibrium check and the results along the
// bars; then the envelope, and the influence surfaces when the file asks
// for them. Reads the results of AnalyseLoadCases, ComputeResultsAlongBars,
// ComputeEnvelope and ComputeInfluenceSurfaces.
void WriteLoadCaseReport(const ModelStore& store, OutputFile& report, StationLines lines = StationLines::BySize);

// A real as the report prints it: rounded first to 18 significant digits (17
// decimals below 10), ties to even, then to `decimals` places with a 5
// rounding away from zero; "-" on every negative value, -0 included; padded
// on the left to `width` and never cut. From 2^120 up, scientific notation.
std::string FormatReal(double value, int width, int decimals);

}  // namespace lorvana
